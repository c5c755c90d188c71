import { newNotification } from '../helpers/newNotification';
import { setNotification } from '../../store/NotificationStore';
import { answersSaved, resetExam } from '../../store/ExamStore';
import { keepForSignOut } from '../../store/keepUnsent';
import { hasUnsavedAnswers } from '../../store/responsesMark';
import { logout } from '../../store/StudentStore';
import type { AppDispatch, RootState } from '../../store/Store';
import { buildSavePayload } from '../exam/logic/payload';
import { SAVE_REFUSED, lateAnswersNotice } from '../exam/logic/saveRefusal';
import { refusalQuestionIds, refusalReason } from '../query/failure';
import signOutApi, { type SignOutApi } from './signOutApi';
import { isSignInExpired } from './signIn/signInExpired';
import { reportingSignIn } from './signIn/signInLapse';

export const LOGGED_OUT_MESSAGE = 'Logged out successfully';
/** Told when the answers could be neither sent nor kept on this computer: the student stays signed in. */
export const ANSWERS_NOT_KEPT =
  'Some of your answers are not yet saved on the exam server, and this computer has no room left to keep them, so you are still signed in. Please tell your invigilator.';
/** Asked before a sign-out that would leave answers the server does not have. */
export const ANSWERS_NOT_SAVED =
  'Some of your answers are not yet saved on the exam server. They stay on this computer and are sent when you next sign in and open this exam. Sign out anyway?';

export interface SignOutDeps {
  navigate: (path: string) => void;
  dispatch: AppDispatch;
  /** The store as it is now: its unsent answers are sent before the token goes. */
  getState: () => RootState;
  /** The student has been told that answers are not saved, and signs out all the same. */
  confirmed?: boolean;
  /** The client's part; a stand-in only in tests. */
  api?: SignOutApi;
}

type Sending = { sent: true; late: number[] } | { sent: false; signInFirst: boolean };

/**
 * Sends the paper's answers the server lacks: sent when none is left unsent, with the numbers of
 * those it refused as late; not sent, `signInFirst` when the server refused them because the
 * sign-in has expired (the student is asked to sign in again). A paper already handed in or out
 * of time takes no more answers: the server has kept the late ones for the invigilator and holds
 * the others, so nothing is left to keep for a later sign-in, nor to call unsaved.
 */
async function sendUnsent(getState: () => RootState, dispatch: AppDispatch, api: SignOutApi): Promise<Sending> {
  const { exam, questions, responses, time } = getState().exam;
  const payload = buildSavePayload({
    exam,
    questions,
    responses,
    time,
    target: exam?.lastTarget ?? { subject: 0, section: 0, question: 0 },
  });
  const sent: Record<string, string | null> = {};
  for (const r of payload.responses) sent[String(r.id)] = r.answer ?? null;
  let late: number[] = [];
  try {
    await reportingSignIn((input: typeof payload) => api.saveAnswers(input))(payload);
  } catch (error) {
    const reason = refusalReason(error);
    if (reason !== SAVE_REFUSED.handedIn && reason !== SAVE_REFUSED.timeUp) {
      console.warn('saveExamSession error:', error instanceof Error ? error.message : error);
      return { sent: false, signInFirst: isSignInExpired(error) };
    }
    const place = new Map(payload.responses.map((r, i) => [String(r.id), i + 1]));
    const numbers = refusalQuestionIds(error, 'lateQuestionIds').map((id) => place.get(id));
    late = [...new Set(numbers.filter((n): n is number => typeof n === 'number'))].sort((a, b) => a - b);
  }
  try {
    dispatch(answersSaved({ sessionId: payload.sessionId, sent }));
  } catch (error) {
    // Storage full: they stay marked unsent and are kept like any others; the next sign-in finds
    // the paper closed and settles them there.
    console.warn('Could not mark the answers saved:', error);
  }
  return { sent: true, late };
}

/**
 * Signs out: answers the server does not have yet are sent first. When they cannot be, nothing
 * happens ('unsent') until the student confirms; then the answers stay on this computer, kept
 * for that student and session, and everything else the page holds locally is forgotten. Refused
 * because the sign-in expired ('signInFirst'), the student is asked to sign in again first. When
 * storage has no room to keep them even once the rest is cleared ('notKept'), the student stays
 * signed in (the token and the paper with its answers stay) and is told.
 */
export async function signOut({
  navigate,
  dispatch,
  getState,
  confirmed = false,
  api = signOutApi,
}: SignOutDeps): Promise<'signedOut' | 'unsent' | 'signInFirst' | 'notKept'> {
  const { exam, responsesMark } = getState().exam;
  let late: number[] = [];
  // Nothing unsent: the sign-out starts at once, without waiting for anything.
  if (hasUnsavedAnswers(responsesMark, exam)) {
    const sending = await sendUnsent(getState, dispatch, api);
    if (!sending.sent && !confirmed) return sending.signInFirst ? 'signInFirst' : 'unsent';
    if (sending.sent) late = sending.late;
  }
  // Kept before anything goes: a sign-out that cannot keep them must leave everything in place.
  try {
    keepForSignOut(getState());
  } catch (error) {
    console.error('Could not keep the unsent answers at sign-out:', error);
    dispatch(setNotification(newNotification('error', ANSWERS_NOT_KEPT)));
    return 'notKept';
  }
  navigate('/');
  api.handleLogout();
  dispatch(logout());
  dispatch(resetExam());
  try {
    await api.resetApolloCache();
  } catch (error) {
    // resetApolloCache logs its own failures; this only guards a replacement that throws.
    console.error('Error resetting the cache:', error);
  }
  dispatch(
    setNotification(
      late.length > 0
        ? newNotification('error', `${LOGGED_OUT_MESSAGE}. ${lateAnswersNotice(late)}`)
        : newNotification('success', LOGGED_OUT_MESSAGE),
    ),
  );
  return 'signedOut';
}
