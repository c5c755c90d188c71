// What the countdown says aloud: a handful of moments, never every second.

/** The seconds left at which the time is read out, as the count passes them on its way down. */
export const ANNOUNCE_AT_SECS = [600, 300, 60] as const;

const minutes = (secs: number) => {
  const m = Math.round(secs / 60);
  return `${m} ${m === 1 ? 'minute' : 'minutes'}`;
};

/** Added time is read out with what is now left; minutes, or seconds below one minute. */
const amount = (secs: number) => (secs < 60 ? `${secs} ${secs === 1 ? 'second' : 'seconds'}` : minutes(secs));

/**
 * The announcement for a change of the count from `before` to `after` (whole seconds), or null:
 * added time when it rises, and each of ANNOUNCE_AT_SECS the count reaches on its way down.
 */
export function timeAnnouncement(before: number, after: number): string | null {
  if (after > before) return `Extra time granted: ${amount(after - before)} added. ${amount(after)} left.`;
  const reached = ANNOUNCE_AT_SECS.find((at) => before > at && after <= at);
  return reached === undefined ? null : `${minutes(reached)} left.`;
}

/** The announcement for the invigilator's pause or resume. */
export function pauseAnnouncement(paused: boolean): string {
  return paused ? 'The exam is paused. Your time has stopped.' : 'The exam has resumed. Your time is running again.';
}
