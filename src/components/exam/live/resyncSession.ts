import { client } from '../../query/client';
import { EXISTING_SESSION_RESYNC, EXISTING_SESSION_RESYNC_OPTIONS } from '../../query/operations';
import type { SessionSnapshot } from './applyLiveOverride';

/** The server's current account of the student's session of one paper type, from the network. */
export async function resyncSession(
  examType: string | number,
  student: string | number,
): Promise<SessionSnapshot | null> {
  const { data } = await client.query({
    query: EXISTING_SESSION_RESYNC,
    variables: { examType, student },
    ...EXISTING_SESSION_RESYNC_OPTIONS,
  });
  return (data as { existingSession?: SessionSnapshot | null } | null | undefined)?.existingSession ?? null;
}

export default resyncSession;
