// Going into practice and coming out of it. Practice data replace the store's exam records, so a
// real exam in progress is backed up first and put back, key for key, when practice ends.
import { replaceExamRecords, resetExam, type ExamRecords, type ExamState } from '../../store/ExamStore';
import {
  isPracticeRecord,
  readPracticeBackup,
  recordsFromBackup,
  removePracticeBackup,
  snapshotBeforePractice,
} from '../../store/practiceBackup';
import type { AppDispatch } from '../../store/Store';

export const NO_ROOM_FOR_BACKUP =
  "Practice can't start: there isn't enough space on this computer to keep a safe copy of your exam in progress. Your exam has not been changed.";
export const NO_ROOM_FOR_PRACTICE =
  "Practice can't start: there isn't enough space on this computer for the practice questions. Nothing you had has been changed.";
export const EXAM_NOT_PUT_BACK =
  "Your exam could not be put back: there isn't enough space on this computer. Your practice is still here; please tell an invigilator.";

/** Practice could not start; the message is meant for the student. Nothing was changed. */
export class PracticeStartError extends Error {}

/**
 * Backs up a real exam in progress, then puts the practice records in place. All or nothing: when
 * the backup cannot be written practice does not start, and when the practice records cannot be
 * written the backup just taken is dropped again.
 */
export function startPractice(dispatch: AppDispatch, slice: ExamState, records: ExamRecords): void {
  let backedUp: boolean;
  try {
    backedUp = snapshotBeforePractice(slice);
  } catch (error) {
    console.warn('Practice backup refused:', error);
    throw new PracticeStartError(NO_ROOM_FOR_BACKUP);
  }
  try {
    dispatch(replaceExamRecords(records));
  } catch (error) {
    console.warn('Practice records refused:', error);
    if (backedUp) removePracticeBackup();
    throw new PracticeStartError(NO_ROOM_FOR_PRACTICE);
  }
}

/**
 * Ends practice: the backed-up exam goes back exactly as it was, or, with no backup, the exam
 * records are emptied. The backup is removed only once the exam is back, so a refused write
 * (thrown) leaves it for the next try.
 */
export function leavePractice(dispatch: AppDispatch): 'restored' | 'reset' {
  const backup = readPracticeBackup();
  if (!backup) {
    dispatch(resetExam());
    return 'reset';
  }
  dispatch(replaceExamRecords(recordsFromBackup(backup)));
  removePracticeBackup();
  return 'restored';
}

/** The paths a practice run lives on: a reload on one of them carries on with the run. */
export const PRACTICE_PATHS: readonly string[] = ['/exam', '/practice', '/practice-setup', '/practice-result'];

/**
 * At page start. The app starts on the sign-in screen, so a page that starts anywhere but on a
 * practice path while the store holds practice data was closed in the middle of practice: the
 * run is over, and the real exam is put back before anything is drawn.
 */
export function endAbandonedPractice(dispatch: AppDispatch, slice: ExamState, path: string): void {
  if (!isPracticeRecord(slice.exam) || PRACTICE_PATHS.includes(path)) return;
  try {
    leavePractice(dispatch);
  } catch (error) {
    console.error('Could not end an abandoned practice run:', error);
  }
}
