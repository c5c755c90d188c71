// Answers this computer still holds unsent for papers the server has since handed in (the
// invigilator or the closing sweep did it while the app was closed, or while another paper,
// practice or another student had this computer): the paper stored here, and the answers kept
// aside for the student's other sessions. At the student's sign-in they are sent where the server
// still takes them, and the paper is handed in again with them; where it no longer takes them,
// the server keeps them for the invigilator and the student is told which questions were not
// counted. A paper still open is left to its resume, which merges the answers.
import { newNotification } from '../helpers/newNotification';
import { setNotification } from '../../store/NotificationStore';
import { setDirty } from '../../store/ExamStore';
import { hasUnsavedAnswers } from '../../store/responsesMark';
import { dropKeptSession, keptSessionsOf, readKeptSession } from '../../store/unsentAnswers';
import type { AppDispatch, RootState } from '../../store/Store';
import { buildSavePayload, buildSubmitInput } from '../exam/logic/payload';
import { restoredResponses } from '../exam/shuffle';
import type { LeftAnswersApi } from './leftAnswersApi';
import { keptLeftPaper } from './keptLeftPaper';
import { sendLeftPaper, type LeftAnswersOutcome, type LeftNotice, type LeftPaper } from './leftPaper';

export { LEFT_ANSWERS_COUNTED, type LeftAnswersOutcome } from './leftPaper';

/** The paper stored on this computer, when it holds unsent answers of the signed-in student's real exam. */
function storedLeftPaper(getState: () => RootState, dispatch: AppDispatch): LeftPaper | null {
  const { exam, questions, responses, responsesMark, time } = getState().exam;
  const student = getState().student.student;
  if (!student?.id || !exam?.examTypeId || exam.practiceMode || !hasUnsavedAnswers(responsesMark, exam)) return null;
  const studentId = String(student.id);
  const sessionId = String(exam.sessionId);
  // Answers of the same session kept aside before it came back here count with the paper's own.
  const kept = readKeptSession(studentId, sessionId);
  const local = { responses, mark: responsesMark, kept: kept?.answers ?? [] };
  return {
    studentId,
    examTypeId: String(exam.examTypeId),
    sessionId,
    local,
    inputs(session, newer) {
      // The server's answers with this computer's newer ones on top, in the paper's order.
      const merged = restoredResponses(questions, [...(session.responses ?? []), ...newer.values()]);
      const target = exam.lastTarget ?? { subject: 0, section: 0, question: 0 };
      const save = buildSavePayload({ exam, questions, responses: merged, time, target });
      const place = new Map(save.responses.map((r, i) => [String(r.id), i + 1]));
      return {
        save,
        handIn: buildSubmitInput({ exam, questions, responses: merged, time, student }),
        numberOf: (id) => place.get(id),
      };
    },
    settle() {
      // The answers are marked sent only while the same paper is still the one held here.
      if (getState().exam.exam?.sessionId === exam.sessionId) dispatch(setDirty(false));
      if (kept) dropKeptSession(studentId, sessionId, kept.text);
    },
  };
}

/** The sending under way, per student: a screen that asks again meanwhile waits for it. */
const underWay = new Map<string, Promise<LeftAnswersOutcome[]>>();

/**
 * Sends the signed-in student's answers left unsent: the stored paper's first, then each session
 * kept aside. Says what came of the stored paper's (`none` without one), then of each kept
 * session's, in turn. The student is told once, of everything. Every screen a sign-in leads to
 * calls it (the dashboard, and the briefing an exam code opens); while it runs for a student,
 * another call for the same student shares it rather than sending the same answers twice.
 */
export function sendLeftAnswers(
  getState: () => RootState,
  dispatch: AppDispatch,
  api: LeftAnswersApi,
): Promise<LeftAnswersOutcome[]> {
  const studentId = getState().student.student?.id;
  const key = studentId ? String(studentId) : '';
  const running = underWay.get(key);
  if (running) return running;
  const sending = sendAll(key, getState, dispatch, api).finally(() => underWay.delete(key));
  underWay.set(key, sending);
  return sending;
}

async function sendAll(
  studentId: string,
  getState: () => RootState,
  dispatch: AppDispatch,
  api: LeftAnswersApi,
): Promise<LeftAnswersOutcome[]> {
  const notices: LeftNotice[] = [];
  const tell = (notice: LeftNotice) => notices.push(notice);
  const stored = storedLeftPaper(getState, dispatch);
  const outcomes: LeftAnswersOutcome[] = [stored ? await sendLeftPaper(stored, api, tell) : 'none'];
  // Signed out meanwhile (or another student signed in): the sign-in these answers go with is gone.
  const stillSignedIn = () => studentId !== '' && String(getState().student.student?.id ?? '') === studentId;

  for (const sessionId of stillSignedIn() ? keptSessionsOf(studentId) : []) {
    if (sessionId === stored?.sessionId) continue;
    if (!stillSignedIn()) break;
    const kept = readKeptSession(studentId, sessionId);
    const paper = kept ? keptLeftPaper(studentId, sessionId, kept) : null;
    if (paper) outcomes.push(await sendLeftPaper(paper, api, tell));
  }

  if (notices.length > 0 && stillSignedIn()) {
    const kind = notices.some((n) => n.kind === 'error') ? 'error' : 'success';
    const text = [...new Set(notices.map((n) => n.text))].join(' ');
    dispatch(setNotification(newNotification(kind, text)));
  }
  return outcomes;
}
