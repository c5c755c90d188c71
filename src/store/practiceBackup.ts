// The only owner of the practice backup: a copy of a real exam in progress, kept while practice
// data fill the exam records, so that leaving practice puts the exam back exactly.
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import type { ExamRecords, ExamState } from './ExamStore';
import { readRecentAnswers, withRecentAnswers } from './recentAnswers';
import { EXAM_KEYS, STORAGE_KEYS, type ExamKey } from './storageKeys';
import type { ExamRecord, RecentAnswer, ResponseList } from './types';

/**
 * The whole exam slice as it stood, and which of its keys local storage did not hold. With
 * `recentAnswers`, `responses` is the list as last written whole and they go into it, as storage
 * held them both.
 */
export interface PracticeBackup extends ExamState {
  absentKeys: ExamKey[];
  recentAnswers?: RecentAnswer[];
}

/**
 * The answers as storage holds them, when answers given since the list was last written whole
 * stand beside it (see recentAnswers.ts), so that both go back as they were; none when storage
 * does not hold the slice's answers so.
 */
function storedAnswers(slice: ExamState): Pick<PracticeBackup, 'responses' | 'recentAnswers'> | null {
  const recentAnswers = readRecentAnswers();
  if (recentAnswers.length === 0) return null;
  const responses = safeParseLocalStorage<ResponseList>(STORAGE_KEYS.responses, []);
  const same = JSON.stringify(withRecentAnswers(responses, recentAnswers)) === JSON.stringify(slice.responses);
  return same ? { responses, recentAnswers } : null;
}

export const isPracticeRecord = (exam: ExamRecord | null | undefined) => exam?.practiceMode === true;

/** A real, resumable exam: one with a session that is not itself practice. */
export const needsPracticeBackup = (slice: ExamState) =>
  Boolean(slice.exam?.sessionId) && !isPracticeRecord(slice.exam);

/**
 * Backs up the slice when it holds a real, resumable exam, replacing any earlier backup, and says
 * whether it did. A slice that already holds practice data is never backed up, so repeated runs
 * keep the copy of the real exam taken first. A refused write (storage full) throws and leaves
 * any earlier backup as it was.
 */
export function snapshotBeforePractice(slice: ExamState): boolean {
  if (!needsPracticeBackup(slice)) return false;
  // Which keys storage holds is asked of storage.
  const absentKeys = EXAM_KEYS.filter((key) => localStorage.getItem(STORAGE_KEYS[key]) === null);
  const backup: PracticeBackup = { ...slice, absentKeys, ...storedAnswers(slice) };
  localStorage.setItem(STORAGE_KEYS.examBackupBeforePractice, JSON.stringify(backup));
  return true;
}

function isBackup(value: unknown): value is PracticeBackup {
  if (!value || typeof value !== 'object') return false;
  const v = value as Partial<PracticeBackup>;
  return (
    typeof v.exam === 'object' &&
    Array.isArray(v.questions) &&
    Array.isArray(v.responses) &&
    (v.absentKeys === undefined || (Array.isArray(v.absentKeys) && v.absentKeys.every((k) => EXAM_KEYS.includes(k)))) &&
    (v.recentAnswers === undefined || Array.isArray(v.recentAnswers))
  );
}

/** The backup, or null when there is none. One that cannot be read is removed and counts as none. */
export function readPracticeBackup(): PracticeBackup | null {
  const text = localStorage.getItem(STORAGE_KEYS.examBackupBeforePractice);
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    if (isBackup(value)) return value;
  } catch {
    /* damaged: dropped below */
  }
  console.warn('Practice backup unreadable; discarded');
  removePracticeBackup();
  return null;
}

export function removePracticeBackup(): void {
  localStorage.removeItem(STORAGE_KEYS.examBackupBeforePractice);
}

/** The records to put back: every persisted field, and the keys that were absent stay absent. */
export function recordsFromBackup(backup: PracticeBackup): ExamRecords {
  return {
    exam: backup.exam,
    questions: backup.questions,
    responses: backup.responses,
    recentAnswers: backup.recentAnswers ?? [],
    responsesMark: backup.responsesMark ?? null,
    time: backup.time,
    result: backup.result ?? [],
    absentKeys: backup.absentKeys ?? [],
  };
}
