/** How often the answers are saved: the steady interval, the pause after an edit, and the backoff after failures. */
export const SAVE_INTERVAL_MS = 20000;
export const SAVE_DEBOUNCE_MS = 4000;
export const SAVE_RETRY_BASE_MS = 2000;
export const SAVE_RETRY_MAX_MS = 30000;

/** Delay before retrying a failed save, after `failures` earlier consecutive failures. */
export const saveRetryDelay = (failures: number) => Math.min(SAVE_RETRY_MAX_MS, SAVE_RETRY_BASE_MS * 2 ** failures);
