// The answer list's storage write, moved just past the frame that shows the answer: serialising
// and storing a long paper's list takes several milliseconds, which the click should not wait
// for. It is still done before anything else can happen: the next task after the paint, or at
// once when anything else is about to write or read it (flushResponsesWrite).
import { afterNextPaint } from '../helpers/afterNextPaint';
import { applyWrites, type StorageWrite } from './storageWrites';

export interface ResponsesWrite {
  /** The writes, built when they are made, from the store as it is then. */
  writes: () => readonly StorageWrite[];
  /** Storage refused them: the store must go back to what storage holds. */
  refused: (error: unknown) => void;
}

let pending: ResponsesWrite | null = null;
let scheduled = false;

/** Replaces any write still waiting (the newer list holds its answers too) and schedules it. */
export function deferResponsesWrite(write: ResponsesWrite): void {
  pending = write;
  if (scheduled) return;
  scheduled = true;
  afterNextPaint(() => {
    scheduled = false;
    flushResponsesWrite();
  });
}

/**
 * Makes the waiting write now, if there is one. A refused write is reported to its owner (which
 * puts the store back as storage has it and tells the student), not thrown at the caller.
 */
export function flushResponsesWrite(): void {
  const write = pending;
  if (!write) return;
  pending = null;
  try {
    applyWrites(write.writes());
  } catch (error) {
    write.refused(error);
  }
}

export const hasPendingResponsesWrite = (): boolean => pending !== null;

// Leaving the page or hiding it may be the last chance to write.
if (typeof window !== 'undefined') {
  window.addEventListener('pagehide', flushResponsesWrite);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushResponsesWrite();
  });
}
