// How one "studentExamSession" event changes an exam screen's session view.

/** A live session row as the server sends it; the page reads `id` and `status` here. */
export interface LiveSession {
  id?: string | number | null;
  status?: string | null;
  /** The status of the session held before this update, or null when none was held. */
  prevStatus?: string | null;
  [key: string]: unknown;
}

export interface SessionData {
  session: LiveSession | null;
  stats: unknown;
}

export interface SessionView {
  sessionData: SessionData;
  error: unknown;
}

export const EMPTY_SESSION_VIEW: SessionView = { sessionData: { session: null, stats: null }, error: null };

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const present = (value: unknown) => value !== undefined && value !== null;

/**
 * The view after `payload`, or null when the event changes nothing: a missing or
 * malformed payload, an event carrying nothing, or a session other than `sessionId`
 * (then its stats are ignored too). With no `sessionId` every session passes.
 */
export function applySessionEvent(
  view: SessionView,
  payload: unknown,
  sessionId: string | number | null | undefined,
): SessionView | null {
  if (!isRecord(payload)) return null;
  const incoming = payload.session;
  if (present(incoming) && !isRecord(incoming)) return null;
  const session = present(incoming) ? (incoming as LiveSession) : null;
  if (session && present(sessionId) && sessionId !== '' && String(session.id) !== String(sessionId)) return null;
  if (!session && !present(payload.stats) && !present(payload.error)) return null;

  const held = view.sessionData.session;
  return {
    sessionData: {
      session: session ? { ...session, prevStatus: held?.status ?? null } : held,
      stats: present(payload.stats) ? payload.stats : view.sessionData.stats,
    },
    error: present(payload.error) ? payload.error : view.error,
  };
}
