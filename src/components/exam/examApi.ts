// The exam screen's only door to the server: every call the screen makes (saves, the hand-in,
// practice scoring, question flags, violations, the live catch-up and the keep-alive save) in one
// object, so the screen's hooks can be driven by a stand-in in tests.
import type { DocumentNode } from 'graphql';
import { client, sendKeepAliveSave } from '../query/client';
import {
  EXISTING_SESSION_RESYNC,
  EXISTING_SESSION_RESYNC_OPTIONS,
  FLAG_QUESTION,
  REPORT_VIOLATION,
  SAVE_EXAM_SESSION,
  SCORE_PRACTICE_EXAM,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../query/operations';
import type { SaveExamSessionInput } from '../query/saveInput';
import type { ResponseEntry, ResultRecord } from '../../store/types';
import type { SubmitInput } from './logic/payload';
import type { SessionSnapshot } from './live/applyLiveOverride';
import type { ViolationReply } from './proctoring/recordViolation';
import type { StartedSession, StartExamSessionInput } from './briefing/startSession';

export interface ScorePracticeInput {
  responses: ResponseEntry[];
  subjectId?: string;
  timeTaken: number;
}

export interface FlagInput {
  subQuestionId: string;
  comment: string;
  context: 'EXAM' | 'PRACTICE';
  sessionId?: string;
}

export interface ViolationInput {
  sessionId: string;
  /** One of VIOLATION_TYPES, sent exactly as written there. */
  type: string;
}

export interface ExamApi {
  saveExamSession(input: SaveExamSessionInput): Promise<unknown>;
  submitResponse(input: SubmitInput): Promise<ResultRecord>;
  scorePracticeExam(input: ScorePracticeInput): Promise<ResultRecord>;
  /** Any reply without errors is a success; its fields are not read. */
  flagQuestion(input: FlagInput): Promise<unknown>;
  /** The reply says whether the server handed the paper in for this violation. */
  reportViolation(input: ViolationInput): Promise<ViolationReply | null>;
  /** The server's current account of the student's session of one paper type, from the network. */
  resyncSession(examType: string, student: string): Promise<SessionSnapshot | null>;
  /**
   * The open session resumed as the briefing resumes it (its saved answers, and the server now
   * counts this computer as having seen them), or null when the reply carries none.
   */
  resumeSession(input: StartExamSessionInput): Promise<StartedSession | null>;
  /** Goes around the client and outlives the page; never reports anything. */
  sendKeepAliveSave(input: SaveExamSessionInput): void;
}

/** Sends a mutation with `{ input }` and returns its root field, which must be present. */
async function mutate<T>(mutation: DocumentNode, input: unknown, field: string): Promise<T> {
  const { data } = await client.mutate<Record<string, T | null | undefined>>({ mutation, variables: { input } });
  const value = data?.[field];
  if (value === undefined || value === null) throw new Error(`${field} returned no data`);
  return value;
}

export const examApi: ExamApi = {
  saveExamSession: (input) => mutate<unknown>(SAVE_EXAM_SESSION, input, 'saveExamSession'),
  submitResponse: (input) => mutate<ResultRecord>(SUBMIT_RESPONSE, input, 'submitResponse'),
  scorePracticeExam: (input) => mutate<ResultRecord>(SCORE_PRACTICE_EXAM, input, 'scorePracticeExam'),
  async flagQuestion(input) {
    await client.mutate({ mutation: FLAG_QUESTION, variables: { input } });
  },
  async reportViolation(input) {
    const { data } = await client.mutate<{ reportViolation?: ViolationReply | null }>({
      mutation: REPORT_VIOLATION,
      variables: { input },
    });
    return data?.reportViolation ?? null;
  },
  async resyncSession(examType, student) {
    const { data } = await client.query<{ existingSession?: SessionSnapshot | null }>({
      query: EXISTING_SESSION_RESYNC,
      variables: { examType, student },
      ...EXISTING_SESSION_RESYNC_OPTIONS,
    });
    return data?.existingSession ?? null;
  },
  async resumeSession(input) {
    const { data } = await client.mutate<{ startExamSession?: StartedSession | null }>({
      mutation: START_EXAM_SESSION,
      variables: { input },
    });
    return data?.startExamSession ?? null;
  },
  sendKeepAliveSave,
};

export default examApi;
