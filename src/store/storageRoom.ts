import { STORAGE_KEYS } from './storageKeys';

// Scratch work kept only while there is room: when the paper's own records need the space, the
// stored copy is dropped (the page still holds it in memory) and its owner is told.
const SPARE_KEYS = [STORAGE_KEYS.studentNotes] as const;
export type SpareKey = (typeof SPARE_KEYS)[number];

const listeners = new Set<(key: SpareKey) => void>();

/** Calls `listener` (after the write that needed the room) whenever a spare key is dropped. */
export function onSpareDropped(listener: (key: SpareKey) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function isQuotaError(error: unknown): boolean {
  if (!(error instanceof DOMException)) return false;
  return error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED' || error.code === 22;
}

/**
 * localStorage.setItem that, when storage is full, drops the spare keys one by one until the
 * value fits. Throws what setItem threw if it still does not fit, or for any other failure.
 */
export function setItemMakingRoom(key: string, text: string): void {
  let refusal: unknown;
  try {
    localStorage.setItem(key, text);
    return;
  } catch (error) {
    if (!isQuotaError(error)) throw error;
    refusal = error;
  }
  for (const spare of SPARE_KEYS) {
    if (spare === key || localStorage.getItem(spare) === null) continue;
    localStorage.removeItem(spare);
    // Told after the write: this runs inside a reducer, where nothing else may be started.
    queueMicrotask(() => listeners.forEach((listener) => listener(spare)));
    try {
      localStorage.setItem(key, text);
      return;
    } catch (error) {
      if (!isQuotaError(error)) throw error;
    }
  }
  throw refusal;
}
