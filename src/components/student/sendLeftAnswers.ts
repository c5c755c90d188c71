// Answers this computer still holds unsent for a paper the server has since handed in (the
// invigilator or the closing sweep did it while the app was closed). At the next sign-in they are
// sent where the server still takes them, and the paper is handed in again with them; where it no
// longer takes them, the server keeps them for the invigilator and the student is told which
// questions were not counted. A paper still open is left to its resume, which merges the answers.
import { newNotification } from '../helpers/newNotification';
import { setNotification } from '../../store/NotificationStore';
import { setDirty } from '../../store/ExamStore';
import { hasUnsavedAnswers } from '../../store/responsesMark';
import type { AppDispatch, RootState } from '../../store/Store';
import { buildSavePayload, buildSubmitInput } from '../exam/logic/payload';
import { SAVE_REFUSED, lateAnswersNotice } from '../exam/logic/saveRefusal';
import { newerHere, resumeAnswers } from '../exam/shuffle';
import { refusalQuestionIds, refusalReason } from '../query/failure';
import type { LeftAnswersApi } from './leftAnswersApi';

/** Told when the answers reached a paper the invigilator had handed in, and it was marked again with them. */
export const LEFT_ANSWERS_COUNTED =
  'Your paper was handed in while this computer was closed. The answers you gave on this computer that had not reached the exam server have now been added to it.';

const OPEN = new Set(['NOT_STARTED', 'ACTIVE', 'PAUSED']);

/**
 * What came of it: `none` (nothing unsent, or not this student's paper), `open` (the paper is
 * still open: its resume takes them), `stale` (another computer answered those questions later),
 * `counted`, `late` (refused, kept for the invigilator, the student told) or `failed` (try again
 * at the next start).
 */
export type LeftAnswersOutcome = 'none' | 'open' | 'stale' | 'counted' | 'late' | 'failed';

export async function sendLeftAnswers(
  getState: () => RootState,
  dispatch: AppDispatch,
  api: LeftAnswersApi,
): Promise<LeftAnswersOutcome> {
  const { exam, questions, responses, responsesMark, time } = getState().exam;
  const student = getState().student.student;
  if (!student?.id || !exam?.examTypeId || exam.practiceMode || !hasUnsavedAnswers(responsesMark, exam)) return 'none';
  let session;
  try {
    session = await api.existingSession(String(exam.examTypeId), String(student.id));
  } catch {
    return 'failed';
  }
  if (!session || String(session.sessionId) !== String(exam.sessionId)) return 'none';
  // The answers are marked sent only while the same paper is still the one held here.
  const settled = () => {
    if (getState().exam.exam?.sessionId === exam.sessionId) dispatch(setDirty(false));
  };
  if (OPEN.has(String(session.status))) return 'open';

  const server = {
    sessionId: String(session.sessionId),
    responses: session.responses,
    timeUsedSecs: session.timeUsedSecs,
  };
  const local = { responses, mark: responsesMark };
  if (newerHere(server, local).size === 0) {
    settled();
    return 'stale';
  }
  // The server's answers with this computer's newer ones on top, in the paper's order.
  const merged = resumeAnswers(questions, server, local).responses;
  const target = exam.lastTarget ?? { subject: 0, section: 0, question: 0 };
  const payload = buildSavePayload({ exam, questions, responses: merged, time, target });
  try {
    await api.saveAnswers(payload);
  } catch (error) {
    const reason = refusalReason(error);
    if (reason !== SAVE_REFUSED.handedIn && reason !== SAVE_REFUSED.timeUp) return 'failed';
    const late = new Set(refusalQuestionIds(error, 'lateQuestionIds'));
    const numbers = payload.responses.flatMap((r, i) => (late.has(String(r.id)) ? [i + 1] : []));
    if (numbers.length > 0) dispatch(setNotification(newNotification('error', lateAnswersNotice(numbers))));
    settled();
    return 'late';
  }
  // Taken: the paper is marked again from the answers it now holds.
  try {
    await api.handIn(buildSubmitInput({ exam, questions, responses: merged, time, student }));
  } catch {
    return 'failed';
  }
  settled();
  dispatch(setNotification(newNotification('success', LEFT_ANSWERS_COUNTED)));
  return 'counted';
}
