// The mark kept beside the stored responses (see ResponsesMark): read safely at store creation,
// and the session's time used on the server's scale, which both copies of the answers carry.
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import { STORAGE_KEYS } from './storageKeys';
import type { ExamRecord, ResponsesMark } from './types';

const secs = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/**
 * The session's whole time used now: the server's figure when the record's time was set, plus
 * what this computer has counted down since. The same sum the server makes of a save.
 */
export function sessionTimeUsed(exam: ExamRecord | null | undefined, time: number | undefined): number {
  return Math.max(0, secs(exam?.timeUsedSecs) + secs(exam?.initialTime) - secs(time));
}

function isMark(value: unknown): value is ResponsesMark {
  if (!value || typeof value !== 'object') return false;
  const mark = value as Record<string, unknown>;
  return (
    (typeof mark.sessionId === 'string' || mark.sessionId === null) &&
    typeof mark.timeUsedSecs === 'number' &&
    Number.isFinite(mark.timeUsedSecs) &&
    Array.isArray(mark.changed) &&
    mark.changed.every((id) => typeof id === 'string')
  );
}

/** The stored mark, or null when there is none or it is not one. */
export function readResponsesMark(): ResponsesMark | null {
  const stored = safeParseLocalStorage<unknown>(STORAGE_KEYS.responsesMark, null);
  return isMark(stored) ? stored : null;
}

/** True when the mark says some stored answers of this exam's session may not be on the server. */
export function hasUnsavedAnswers(mark: ResponsesMark | null, exam: ExamRecord | null | undefined): boolean {
  const sessionId = exam?.sessionId ? String(exam.sessionId) : null;
  return Boolean(mark && mark.changed.length > 0 && sessionId !== null && mark.sessionId === sessionId);
}
