// The store's side of the kept unsent answers (see unsentAnswers.ts): before any action puts
// other records in place of a session's unsent answers, they are kept under the student and the
// session; once the briefing has put them back into that session's paper, the copy goes.
import type { Middleware, UnknownAction } from '@reduxjs/toolkit';
import { replaceExamRecords, resetExam, restoreResponses, setDirty, setExam, type ExamState } from './ExamStore';
import { logout, setStudent, type StudentState } from './StudentStore';
import { dropUnsentAnswers, keepUnsentAnswers } from './unsentAnswers';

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

export const keepUnsent: Middleware<object, State> = (api) => (next) => (action) => {
  const before = api.getState();
  const studentId = before.student.student?.id ? String(before.student.student.id) : null;
  if (anotherStudent(studentId, action as UnknownAction)) {
    // The stored paper is the previous student's: its unsent answers are kept under their name,
    // and the paper stops counting them as unsent, so nothing keeps them for the next student.
    let kept = false;
    try {
      kept = keepUnsentAnswers(before.exam, studentId);
    } catch (error) {
      // Storage is full: they stay in the paper, where the previous student's resume finds them.
      console.error("Could not keep the previous student's unsent answers:", error);
    }
    const result = next(action);
    if (kept) api.dispatch(setDirty(false));
    return result;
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
