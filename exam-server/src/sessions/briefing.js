// The briefing wait: how long a new session must stay on the briefing before it may begin.
import { STATUS } from './rows.js';

const MAX_BRIEFING_WAIT_SECS = 1800;

export function briefingWait(settings) {
  const configured = settings.timing.minBriefingWaitSecs;
  const secs = typeof configured === 'number' ? configured : 60;
  return Math.min(MAX_BRIEFING_WAIT_SECS, Math.max(0, secs));
}

/** Seconds of the wait still to go, to a tenth; 0 once the session has begun. */
export function waitRemaining(app, row, settings) {
  if (row.status !== STATUS.NOT_STARTED) return 0;
  const elapsed = (app.clock.now() - row.created_at) / 1000;
  return Math.max(0, Math.round((briefingWait(settings) - elapsed) * 10) / 10);
}
