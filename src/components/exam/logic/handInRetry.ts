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
