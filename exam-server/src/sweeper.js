// The closing sweep on a timer: papers whose closing time has passed are handed in for
// students who never did, and expired sign-in tokens leave the store.
import { purgeExpiredTokens } from './auth.js';
import { handInClosedPapers } from './sessions/lifecycle.js';

export const SWEEP_INTERVAL_MS = 15_000;

/** Sweeps every interval until the returned function is called; a failed sweep is logged and the next one runs. */
export function startSweeper(app, log, intervalMs = SWEEP_INTERVAL_MS) {
  const timer = setInterval(() => {
    try {
      handInClosedPapers(app);
      purgeExpiredTokens(app.db, app.clock.now());
    } catch (e) {
      log('closing sweep failed:', e);
    }
  }, intervalMs);
  // The timer alone never keeps the process alive.
  timer.unref();
  return () => clearInterval(timer);
}
