// A session's time by the server's own clock, and the rule that closes it to saves: a page must
// not change answers after its time or while it is paused, whatever the page itself believes.
import { forbidden } from '../errors.js';
import { STATUS } from './rows.js';

/** Seconds past the end of a session's time (and past a paper's closing) in which saves still count. */
export const SAVE_GRACE_SECS = 30;

export const SAVE_REFUSAL = Object.freeze({
  PAUSED: 'SESSION_PAUSED',
  TIME_UP: 'TIME_UP',
});

/**
 * Seconds of the session used by the server's clock: what was used before the last begin, plus
 * the time since it, less the time paused since it. A session never begun has used what it says.
 */
export function clockTimeUsed(row, now) {
  if (row.baseline_at === null || row.baseline_at === undefined) return row.time_used_secs;
  const pausedMs =
    (row.paused_secs ?? 0) * 1000 + (row.paused_at !== null && row.paused_at !== undefined ? now - row.paused_at : 0);
  return row.used_at_begin + Math.max(0, now - row.baseline_at - pausedMs) / 1000;
}

/** Why a save of this session is refused now (an error to throw), or null when it may be saved. */
export function saveRefusal(row, type, now) {
  if (row.status === STATUS.PAUSED) {
    return forbidden('Your exam is paused. Your answers can be saved again once the invigilator resumes it.', {
      reason: SAVE_REFUSAL.PAUSED,
    });
  }
  const limit = row.time_allowed_secs + row.extra_time_secs + SAVE_GRACE_SECS;
  const closed =
    type?.closes_at !== null && type?.closes_at !== undefined && now > type.closes_at + SAVE_GRACE_SECS * 1000;
  if (clockTimeUsed(row, now) > limit || closed) {
    return forbidden('Your time for this exam is up, so your answers can no longer be changed.', {
      reason: SAVE_REFUSAL.TIME_UP,
    });
  }
  return null;
}
