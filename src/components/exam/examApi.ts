// The exam screen's only door to the server: every call the screen makes, in one object,
// so the hooks can be driven by a stand-in in tests.
import { client, isPermanentGraphQLError, sendKeepAliveSave } from '../query/client';
import { FLAG_QUESTION, SAVE_EXAM_SESSION, SCORE_PRACTICE_EXAM, SUBMIT_RESPONSE } from '../query/operations';
import type { ResultRecord } from '../../store/types';
import type { SavePayload, SubmitInput } from './logic/payload';

export interface ScorePracticeInput {
  responses: SavePayload['responses'];
  subjectId?: string;
  timeTaken: number;
}

export interface FlagInput {
  subQuestionId: string;
  comment: string;
  context: 'EXAM' | 'PRACTICE';
  sessionId?: string;
}

export interface ExamApi {
  saveExamSession(input: SavePayload): Promise<unknown>;
  submitResponse(input: SubmitInput): Promise<ResultRecord>;
  scorePracticeExam(input: ScorePracticeInput): Promise<ResultRecord>;
  flagQuestion(input: FlagInput): Promise<unknown>;
  sendKeepAliveSave(input: SavePayload): void;
  isPermanentError(error: unknown): boolean;
}

async function mutate<T>(mutation: unknown, input: unknown, field: string): Promise<T> {
  const { data } = await client.mutate({ mutation: mutation as any, variables: { input } });
  const value = (data as Record<string, unknown> | null | undefined)?.[field];
  if (value === undefined || value === null) throw new Error(`${field} returned no data`);
  return value as T;
}

export const examApi: ExamApi = {
  saveExamSession: (input) => mutate(SAVE_EXAM_SESSION, input, 'saveExamSession'),
  submitResponse: (input) => mutate<ResultRecord>(SUBMIT_RESPONSE, input, 'submitResponse'),
  scorePracticeExam: (input) => mutate<ResultRecord>(SCORE_PRACTICE_EXAM, input, 'scorePracticeExam'),
  // Any reply without errors is a success; its fields are not read.
  flagQuestion: async (input) => {
    await client.mutate({ mutation: FLAG_QUESTION as any, variables: { input } });
  },
  sendKeepAliveSave: (input) => {
    try {
      void Promise.resolve(sendKeepAliveSave(input as any)).catch(() => undefined);
    } catch {
      // The page is going away; nothing can be done about a failed last save.
    }
  },
  isPermanentError: (error) => isPermanentGraphQLError(error as any),
};

export default examApi;
