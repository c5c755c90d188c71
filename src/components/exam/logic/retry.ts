export const SAVE_INTERVAL_MS = 20000;
export const SAVE_DEBOUNCE_MS = 4000;
export const SAVE_RETRY_BASE_MS = 2000;
export const SAVE_RETRY_MAX_MS = 30000;

/** Delay before retrying a failed save, after `failures` earlier consecutive failures. */
export const saveRetryDelay = (failures: number) => Math.min(SAVE_RETRY_MAX_MS, SAVE_RETRY_BASE_MS * 2 ** failures);

/** Seconds before each automatic hand-in retry; 60 beyond the table. */
export const delayTime = [10, 30, 60] as const;
export const submitRetryDelay = (count: number) => delayTime[count] ?? 60;

/** After this many transient failures the student is asked to try by hand. */
export const MANUAL_AFTER_RETRY_COUNT = 3;

export interface SubmitRetryStep {
  count: number;
  delay: number;
  manual: boolean;
}

/** What a transient hand-in failure leads to, given the retry count so far (null before any failure). */
export function nextSubmitRetry(count: number | null): SubmitRetryStep {
  const next = count === null ? 0 : count + 1;
  return { count: next, delay: submitRetryDelay(next), manual: next >= MANUAL_AFTER_RETRY_COUNT };
}

export const retryingMessage = (seconds: number) => `Retrying submission in ${seconds} seconds…`;
export const MANUAL_MESSAGE = 'Please check your internet connection and try submitting manually.';
export const SUBMISSION_REFUSED = 'Your submission could not be processed.';
/** Why the server refuses a save although the session is valid (the `reason` of its refusal). */
export const SAVE_REFUSED = Object.freeze({
  paused: 'SESSION_PAUSED',
  timeUp: 'TIME_UP',
  /** The save named questions the paper no longer has; every other answer was saved. */
  unknownQuestions: 'UNKNOWN_QUESTIONS',
  /** The paper was handed in before the save arrived. */
  handedIn: 'HANDED_IN',
});

/** Which answers were refused as late, by their numbers in the paper. */
export const lateAnswersNotice = (numbers: number[]) =>
  `${numbers.length === 1 ? 'The answer to question' : 'The answers to questions'} ${numbers.join(', ')} reached the exam server too late and ${numbers.length === 1 ? 'was' : 'were'} not counted. The invigilator can see ${numbers.length === 1 ? 'it' : 'them'}.`;
export const UNKNOWN_QUESTION_NOT_SAVED =
  'One answer is for a question that is no longer in this paper, so it was not saved. Your other answers are saved. Please tell the invigilator.';
export const SESSION_INVALID = 'Your exam session is no longer valid. Please reload or contact an invigilator.';
export const PRACTICE_SCORE_FAILED = 'Could not score your practice exam.';
export const SUBMITTING = 'Submitting your response…';
export const SUBMITTED = 'Submission successful — your grade is ready';
/** Handed in, but this computer's storage is full: the result is on the server only. */
export const HANDED_IN_NOT_STORED =
  'Your paper has been handed in. Its result could not be kept on this computer because its storage is full; you can see it under My results.';
export const TIME_LEFT_WARNING = 'You still have time left. Would you like to revise before submitting?';
/** Above this many stored seconds the Submit button asks whether to revise first. */
export const TIME_WARNING_ABOVE_SECS = 600;

/** The server's own message of a failure value, or the empty text. */
export function serverMessage(error: unknown): string {
  const e = error as { graphQLErrors?: Array<{ message?: string }>; message?: string } | null;
  const fromServer = e?.graphQLErrors?.find((g) => g?.message)?.message;
  return fromServer || e?.message || '';
}
