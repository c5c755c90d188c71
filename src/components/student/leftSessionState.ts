// What became of a session whose answers this computer holds unsent. The student's latest session
// of its paper type is read back whole; any other (a later attempt came, or the paper type was not
// kept with the answers) only through its marked result, which every handed-in session has.
import type { LocalCopy, ServerCopy } from '../exam/shuffle';
import type { LeftAnswersApi, SessionNow } from './leftAnswersApi';
import { markedCopy } from './markedCopy';

export type LeftSessionState =
  /** The server was not reached: tried again at the next sign-in. */
  | { kind: 'failed' }
  /** Still open: its resume takes the answers. */
  | { kind: 'open' }
  /** Neither the student's latest of its paper type nor handed in, as far as the server tells. */
  | { kind: 'unknown' }
  /** Closed to the student, with the server's answers to weigh this computer's against. */
  | { kind: 'closed'; session: SessionNow; server: ServerCopy };

const OPEN = new Set(['NOT_STARTED', 'ACTIVE', 'PAUSED']);

export interface LeftSession {
  studentId: string;
  /** Unknown for answers kept by an earlier build. */
  examTypeId?: string;
  sessionId: string;
  local: LocalCopy;
}

export async function leftSessionState(paper: LeftSession, api: LeftAnswersApi): Promise<LeftSessionState> {
  const { studentId, examTypeId, sessionId } = paper;
  if (examTypeId) {
    let latest: SessionNow | null;
    try {
      latest = await api.existingSession(examTypeId, studentId);
    } catch {
      return { kind: 'failed' };
    }
    if (latest && String(latest.sessionId) === sessionId) {
      if (OPEN.has(String(latest.status))) return { kind: 'open' };
      const server = { sessionId, responses: latest.responses, timeUsedSecs: latest.timeUsedSecs };
      return { kind: 'closed', session: latest, server };
    }
  }
  let marked;
  try {
    marked = await api.markedAnswers(sessionId);
  } catch {
    return { kind: 'failed' };
  }
  if (!marked) return { kind: 'unknown' };
  const { server, shown, answeredIds } = markedCopy(sessionId, marked, paper.local);
  const session = { sessionId, status: 'SUBMITTED', responses: shown, fromResult: true, answeredIds };
  return { kind: 'closed', session, server };
}
