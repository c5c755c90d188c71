/** Longest wait the page accepts from the configured figure (30 minutes). */
export const MAX_BRIEFING_WAIT_SECS = 1800;
/** The wait when the server gives no figure at all. */
export const DEFAULT_BRIEFING_WAIT_SECS = 60;

export interface SessionWaitFigures {
  briefingWaitRemainingSecs?: number | null;
  minBriefingWaitSecs?: number | null;
  status?: string | null;
}

const isFigure = (v: unknown): v is number | null => v === null || (typeof v === 'number' && Number.isFinite(v));

/**
 * Seconds of briefing wait from the server's reply to startExamSession. Only the server's
 * figures count: never the session's creation date against this computer's clock.
 */
export function briefingWaitSecs(session: SessionWaitFigures | null | undefined): number {
  const s = session ?? {};
  if (isFigure(s.briefingWaitRemainingSecs)) return Math.max(0, s.briefingWaitRemainingSecs ?? 0);
  if (s.status && s.status !== 'NOT_STARTED') return 0;
  if (isFigure(s.minBriefingWaitSecs)) return Math.min(MAX_BRIEFING_WAIT_SECS, Math.max(0, s.minBriefingWaitSecs ?? 0));
  return DEFAULT_BRIEFING_WAIT_SECS;
}

/** Whole seconds left before `deadline` on the same monotonic clock as `now`, never below 0. */
export function secondsUntil(deadline: number, now: number): number {
  return Math.max(0, Math.ceil((deadline - now) / 1000));
}

/**
 * The seconds of wait a refused beginExamSession asks for, or null when the refusal is not
 * about the briefing wait. `waitSecs` missing or not a number counts as 0.
 */
export function briefingWaitFromRefusal(error: unknown): number | null {
  const list = (error as { graphQLErrors?: unknown } | null)?.graphQLErrors;
  if (!Array.isArray(list)) return null;
  const refusal = list.find((e) => e?.extensions?.reason === 'BRIEFING_WAIT');
  if (!refusal) return null;
  const secs = refusal.extensions?.waitSecs;
  return typeof secs === 'number' && Number.isFinite(secs) ? secs : 0;
}
