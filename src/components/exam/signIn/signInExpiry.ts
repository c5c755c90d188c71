// A sign-in that expires while a paper is open: the exam server refuses every request of the
// screen with "UNAUTHENTICATED" until the student signs in again. The screen's server door is
// wrapped so that such a refusal asks the student to sign in again, and so that, until they have,
// requests wait on this computer instead of going out to be refused again.
import type { ExamApi } from '../examApi';
import type { FailureValue } from '../../query/failure';
import { SIGN_IN_EXPIRED_CODE, isSignInExpired } from '../../student/signIn/signInExpired';

export { SIGN_IN_EXPIRED_CODE, isSignInExpired } from '../../student/signIn/signInExpired';

/** What a refused hand-in shows on the status dialog while the student has not signed in again. */
export const SIGN_IN_TO_HAND_IN =
  'Your sign-in has expired, so your paper has not been handed in yet. Sign in again to hand it in.';

function failure(message: string, code?: string): FailureValue & Error {
  return Object.assign(new Error(message), {
    graphQLErrors: code ? [{ message, extensions: { code } }] : [],
    networkError: null,
  });
}

/**
 * A request held back until the student signs in again. It carries no server error, so the
 * saves treat it as passing: they keep their answers unsaved and try again later, without a
 * notice (the sign-in prompt is the message).
 */
export const waitingForSignIn = () => failure('Your sign-in has expired. Please sign in again, then try once more.');

/** A hand-in held back: refused for good with its own message, so nothing retries it unasked. */
const handInWaitingForSignIn = () => failure(SIGN_IN_TO_HAND_IN, SIGN_IN_EXPIRED_CODE);

export interface SignInWatch {
  /** True from the first refusal until the student has signed in again. */
  expired: () => boolean;
  /** A request was refused (or held) for the sign-in; `handIn`: it was the hand-in. */
  refused: (what: { handIn: boolean }) => void;
}

/** The screen's server door, with every request going through the sign-in watch. */
export function watchSignIn(api: ExamApi, watch: SignInWatch): ExamApi {
  function guard<A extends unknown[], R>(call: (...args: A) => Promise<R>, handIn = false) {
    const held = handIn ? handInWaitingForSignIn : waitingForSignIn;
    return async (...args: A): Promise<R> => {
      if (watch.expired()) {
        watch.refused({ handIn });
        throw held();
      }
      try {
        return await call(...args);
      } catch (error) {
        if (!isSignInExpired(error)) throw error;
        watch.refused({ handIn });
        throw held();
      }
    };
  }
  return {
    saveExamSession: guard((input) => api.saveExamSession(input)),
    submitResponse: guard((input) => api.submitResponse(input), true),
    scorePracticeExam: guard((input) => api.scorePracticeExam(input)),
    flagQuestion: guard((input) => api.flagQuestion(input)),
    reportViolation: guard((input) => api.reportViolation(input)),
    resyncSession: guard((examType, student) => api.resyncSession(examType, student)),
    resumeSession: guard((input) => api.resumeSession(input)),
    // Goes out as the page closes and reports nothing: an expired sign-in only loses that copy.
    sendKeepAliveSave: (input) => api.sendKeepAliveSave(input),
  };
}
