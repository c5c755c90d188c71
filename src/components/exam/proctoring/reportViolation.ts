import { client } from '../../query/client';
import { REPORT_VIOLATION } from '../../query/operations';
import type { ViolationReply } from './recordViolation';

/** Sends one violation to the server; its reply says whether the paper was handed in for it. */
export async function reportViolation(input: { sessionId: string; type: string }): Promise<ViolationReply | null> {
  const { data } = await client.mutate({ mutation: REPORT_VIOLATION, variables: { input } });
  return (data as { reportViolation?: ViolationReply | null } | null | undefined)?.reportViolation ?? null;
}

export default reportViolation;
