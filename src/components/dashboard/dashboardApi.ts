// The dashboard's two server calls, kept apart so tests can stand in for the server.
import { client } from '../query/client';
import { EXAM_INFO, EXAM_INFO_OPTIONS, EXISTING_SESSION, EXISTING_SESSION_OPTIONS } from '../query/operations';
import type { ExamInfoInput } from './examInfo';
import type { ExamInfo, ExistingSession } from './types';

/** Resolves with the exam info; an empty reply is a failure without a message. */
export async function fetchExamInfo(input: ExamInfoInput): Promise<ExamInfo> {
  const { data } = await client.query({ query: EXAM_INFO, variables: { input }, ...EXAM_INFO_OPTIONS });
  const exam = (data as { exam?: ExamInfo | null } | undefined)?.exam;
  if (!exam) throw new Error('');
  return exam;
}

/** The student's session for a paper type, or null when there is none. */
export async function fetchExistingSession(examType: string, student: string): Promise<ExistingSession | null> {
  const { data } = await client.query({
    query: EXISTING_SESSION,
    variables: { examType, student },
    ...EXISTING_SESSION_OPTIONS,
  });
  return (data as { existingSession?: ExistingSession | null } | undefined)?.existingSession ?? null;
}
