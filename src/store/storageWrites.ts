// Several local-storage keys written as one: used where a half-done change would leave the
// store's records belonging to two different papers.
import { setItemMakingRoom } from './storageRoom';

/** A key's new text, or null to remove the key. */
export type StorageWrite = readonly [key: string, text: string | null];

function put(key: string, text: string | null) {
  if (text === null) localStorage.removeItem(key);
  else setItemMakingRoom(key, text);
}

/**
 * Applies the writes in order. When local storage refuses one (full), the keys already written
 * get their earlier texts back, newest first, and the error is passed on: storage is then as it
 * was. Each undo step returns to a state storage already held, so it fits again.
 */
export function applyWrites(writes: readonly StorageWrite[]): void {
  const before = writes.map(([key]) => localStorage.getItem(key));
  let done = 0;
  try {
    for (const [key, text] of writes) {
      put(key, text);
      done += 1;
    }
  } catch (error) {
    for (let i = done - 1; i >= 0; i -= 1) {
      try {
        put(writes[i][0], before[i]);
      } catch (undo) {
        console.error('Could not undo a storage write:', undo);
      }
    }
    throw error;
  }
}

/** The text an action stores for a value: its JSON (undefined is kept as the text "undefined",
 * which the safe reader drops at the next start). */
export const jsonText = (value: unknown): string => String(JSON.stringify(value));
