export interface SessionTimes {
  timeAllowedSecs?: number | null;
  extraTimeSecs?: number | null;
  timeUsedSecs?: number | null;
  closesInSecs?: number | null;
}

const secs = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/**
 * Seconds the student has left: allowed plus extra minus used, never below 0, and never past
 * the paper's common closing time when it has one.
 */
export function timeLeftSecs(session: SessionTimes | null | undefined): number {
  const s = session ?? {};
  const remaining = Math.max(0, secs(s.timeAllowedSecs) + secs(s.extraTimeSecs) - secs(s.timeUsedSecs));
  if (s.closesInSecs === null || s.closesInSecs === undefined) return remaining;
  return Math.max(0, Math.min(remaining, secs(s.closesInSecs)));
}

/**
 * The server's figures the remaining time was worked out from, kept with the exam record: the
 * time used (so this computer's count adds up to the session's whole time used) and the extra
 * time already included (so a later extension is added once).
 */
export function sessionFigures(session: SessionTimes | null | undefined): {
  timeUsedSecs: number;
  extraTimeSecs: number;
} {
  return { timeUsedSecs: secs(session?.timeUsedSecs), extraTimeSecs: secs(session?.extraTimeSecs) };
}
