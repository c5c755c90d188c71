import { isPermanentGraphQLError } from '../../query/failure';
import type { ExamRecord, StudentRecord, Target } from '../../../store/types';
import type { SavedAnswer } from '../shuffle';
import type { SessionWaitFigures } from './briefingWait';
import type { SessionTimes } from './timeLeft';

export const START_ATTEMPTS = 3;
/** Pause before attempt n + 1 after attempt n failed: 1 s, then 2 s. */
export const START_RETRY_STEP_MS = 1000;

export const NO_SESSION_MESSAGE = 'Server did not return a session.';
export const START_FAILED_MESSAGE =
  'Could not start your exam session. Please check your internet connection and try again.';

/** The reply of startExamSession (and of beginExamSession, which leaves out the briefing figures). */
export interface StartedSession extends SessionWaitFigures, SessionTimes {
  sessionId: string;
  shuffleSeed?: number | null;
  createdAt?: string | null;
  responses?: SavedAnswer[] | null;
  lastTarget?: Target | null;
}

/** The input of startExamSession. */
export interface StartExamSessionInput {
  exam?: string;
  examType?: string;
  student?: string;
  school?: string;
}

export interface StartOptions {
  /** Waits the given milliseconds. */
  wait: (ms: number) => Promise<void>;
  /** False once the student has left the screen: no further attempt is sent. */
  stillWanted: () => boolean;
}

/** Thrown when the student left before a retry: the caller drops it silently. */
export class StartAbandoned extends Error {}

/**
 * Starts (or resumes) the session with up to three attempts. A reply without a session id is
 * a transient failure; a permanent refusal ends at once. Rejects with the last failure.
 */
export async function startWithRetries(
  send: () => Promise<StartedSession | null | undefined>,
  { wait, stillWanted }: StartOptions,
) {
  for (let attempt = 1; ; attempt++) {
    try {
      const session = await send();
      if (!session?.sessionId) throw new Error(NO_SESSION_MESSAGE);
      return session;
    } catch (failure) {
      if (isPermanentGraphQLError(failure) || attempt >= START_ATTEMPTS) throw failure;
      await wait(START_RETRY_STEP_MS * attempt);
      if (!stillWanted()) throw new StartAbandoned();
    }
  }
}

/** The notice after giving up: the server's own words for a refusal, else the connection text. */
export function startFailureMessage(failure: unknown): string {
  if (isPermanentGraphQLError(failure)) {
    const message = (failure as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim()) return message;
  }
  return START_FAILED_MESSAGE;
}

/** The startExamSession input from the exam and student records. */
export function startSessionInput(
  exam: ExamRecord | null | undefined,
  student: StudentRecord | null | undefined,
): StartExamSessionInput {
  // A stored record may carry the school's id in place of the school itself: it is taken as it is.
  const school: unknown = student?.school;
  return {
    exam: exam?.examId ?? undefined,
    examType: exam?.examTypeId ?? undefined,
    student: student?.id,
    school: school && typeof school === 'object' ? (school as { id?: string }).id : (school as string | undefined),
  };
}
