// The store's side of the kept unsent answers (see unsentAnswers.ts): before any action puts
// other records in place of a session's unsent answers, they are kept under the student and the
// session; once the briefing has put them back into that session's paper, the copy goes.
import type { Middleware, UnknownAction } from '@reduxjs/toolkit';
import { replaceExamRecords, resetExam, restoreResponses, setDirty, setExam, type ExamState } from './ExamStore';
import { logout, setStudent, type StudentState } from './StudentStore';
import { SCRATCH_KEYS } from './scratchOwner';
import { isQuotaError } from './storageRoom';
import { STORAGE_KEYS } from './storageKeys';
import { dropUnsentAnswers, isUnsentAnswersKey, keepUnsentAnswers } from './unsentAnswers';

type State = { exam: ExamState; student: StudentState };

const sessionOf = (exam: ExamState['exam']) => (exam?.sessionId ? String(exam.sessionId) : null);

/** True when the action puts records of another session (or none) where the unsent ones are. */
function replacesAnswers(state: ExamState, action: UnknownAction): boolean {
  if (resetExam.match(action) || logout.match(action) || replaceExamRecords.match(action)) return true;
  return setExam.match(action) && sessionOf(action.payload) !== sessionOf(state.exam);
}

/** True when another student signs in while the previous one's paper is still stored (no sign-out between). */
function anotherStudent(studentId: string | null, action: UnknownAction): boolean {
  if (!studentId || !setStudent.match(action)) return false;
  const next = action.payload?.id;
  return next !== null && next !== undefined && String(next) !== studentId;
}

/** What a sign-out that cannot make room for the kept answers leaves in storage: the student signed in with the paper. */
const KEPT_THROUGH_SIGN_OUT = new Set<string>([
  STORAGE_KEYS.token,
  STORAGE_KEYS.student,
  STORAGE_KEYS.exam,
  STORAGE_KEYS.time,
  STORAGE_KEYS.responses,
  STORAGE_KEYS.recentAnswers,
  STORAGE_KEYS.responsesMark,
]);

/** At a sign-out: what it clears anyway, but for what the student needs to stay signed in with the paper. */
const clearedBySignOut = (key: string) => !KEPT_THROUGH_SIGN_OUT.has(key) && !isUnsentAnswersKey(key);
/** At another student's sign-in: the previous student's scratch work, which that sign-in removes anyway. */
const removedBySignIn = (key: string) => (SCRATCH_KEYS as readonly string[]).includes(key);

/**
 * Keeps the unsent answers; when storage is full, the keys `spare` names (about to go anyway)
 * make the room. Says whether anything was kept; throws when they still do not fit.
 */
function keepMakingRoom(exam: ExamState, studentId: string, spare: (key: string) => boolean): boolean {
  try {
    return keepUnsentAnswers(exam, studentId);
  } catch (error) {
    if (!isQuotaError(error)) throw error;
  }
  const keys: string[] = [];
  for (let i = 0; i < localStorage.length; i += 1) {
    const key = localStorage.key(i);
    if (key !== null && spare(key)) keys.push(key);
  }
  for (const key of keys) localStorage.removeItem(key);
  return keepUnsentAnswers(exam, studentId);
}

/**
 * Keeps the signed-in student's unsent answers for a sign-out about to start, making room from
 * what it clears anyway; throws when they do not fit even then (the sign-out must not start).
 */
export function keepForSignOut(state: State): void {
  const studentId = state.student.student?.id;
  if (studentId) keepMakingRoom(state.exam, String(studentId), clearedBySignOut);
}

export const keepUnsent: Middleware<object, State> = (api) => (next) => (action) => {
  const before = api.getState();
  const studentId = before.student.student?.id ? String(before.student.student.id) : null;
  if (anotherStudent(studentId, action as UnknownAction)) {
    // The stored paper is the previous student's: its unsent answers are kept under their name,
    // and the paper stops counting them as unsent, so nothing keeps them for the next student.
    // Both before the next student's record is written: a crash between must not leave the
    // previous student's answers unsent in a paper stored under the next student.
    let kept = false;
    try {
      kept = keepMakingRoom(before.exam, studentId!, removedBySignIn);
    } catch (error) {
      // Storage is full: they stay in the paper, where the previous student's resume finds them.
      console.error("Could not keep the previous student's unsent answers:", error);
    }
    if (kept) api.dispatch(setDirty(false));
    return next(action);
  }
  if (studentId && logout.match(action)) {
    // Storage full even then: this throws (signOut keeps them first, and does not start then).
    keepMakingRoom(before.exam, studentId, clearedBySignOut);
    return next(action);
  }
  if (studentId && replacesAnswers(before.exam, action as UnknownAction)) keepUnsentAnswers(before.exam, studentId);
  const result = next(action);
  if (restoreResponses.match(action) || replaceExamRecords.match(action)) {
    // The session's paper holds the kept answers again (the briefing merged them in, or the
    // exam came back from before practice), marked unsent there: the extra copy goes.
    const sessionId = sessionOf(api.getState().exam.exam);
    if (studentId && sessionId) dropUnsentAnswers(studentId, sessionId);
  }
  return result;
};
