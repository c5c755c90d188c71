// What the sign-in step for answers left unsent asks of the server: the paper's session as it
// stands (or, for a session that is not the student's latest of its paper type, its handed-in
// result), a save, and a hand-in, in one object so the step can be checked with a stand-in.
import { client } from '../query/client';
import {
  EXISTING_SESSION,
  EXISTING_SESSION_OPTIONS,
  MY_EXAM_RESULT,
  MY_EXAM_RESULT_OPTIONS,
  SAVE_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../query/operations';
import type { SaveExamSessionInput } from '../query/saveInput';
import type { SubmitInput } from '../exam/logic/payload';
import type { Target } from '../../store/types';

/** The student's latest session of a paper type, as far as this step reads it. */
export interface SessionNow {
  sessionId?: string | null;
  status?: string | null;
  timeUsedSecs?: number | null;
  responses?: Array<{ id: string; answer?: string | null; subjectId?: string; sectionId?: string }> | null;
  lastTarget?: Target | null;
  /**
   * The answers were read from the session's marked result: they name no paper or section, so
   * they are weighed and counted, never sent back as they are.
   */
  fromResult?: boolean;
  /** Read from the marked result: the questions answered, the hidden answers among them. */
  answeredIds?: string[];
}

/**
 * One question of a handed-in paper as its result shows it to the student: the answer marked
 * (null when never answered, or when the school hides the student's answers) and whether it was
 * answered at all (told even when the answer is hidden).
 */
export interface MarkedAnswer {
  id: string;
  studentAnswer?: string | null;
  answered?: boolean | null;
}

export interface LeftAnswersApi {
  existingSession(examType: string, student: string): Promise<SessionNow | null>;
  /** The answers of the student's session as it was marked; null when it has not been handed in. */
  markedAnswers(sessionId: string): Promise<MarkedAnswer[] | null>;
  /** Rejects with the server's refusal when it does not take the answers. */
  saveAnswers(input: SaveExamSessionInput): Promise<void>;
  /** Rejects when the hand-in did not go through. */
  handIn(input: SubmitInput): Promise<void>;
}

export const leftAnswersApi: LeftAnswersApi = {
  async existingSession(examType, student) {
    const { data } = await client.query<{ existingSession?: SessionNow | null }>({
      query: EXISTING_SESSION,
      variables: { examType, student },
      ...EXISTING_SESSION_OPTIONS,
    });
    return data?.existingSession ?? null;
  },
  async markedAnswers(sessionId) {
    const { data } = await client.query<{ myExamResult?: { review?: MarkedAnswer[] | null } | null }>({
      query: MY_EXAM_RESULT,
      variables: { sessionId },
      ...MY_EXAM_RESULT_OPTIONS,
    });
    const result = data?.myExamResult;
    return result ? (result.review ?? []) : null;
  },
  async saveAnswers(input) {
    const { data } = await client.mutate<{ saveExamSession?: { id?: string } | null }>({
      mutation: SAVE_EXAM_SESSION,
      variables: { input },
    });
    if (!data?.saveExamSession) throw new Error('saveExamSession returned no data');
  },
  async handIn(input) {
    const { data } = await client.mutate<{ submitResponse?: unknown }>({
      mutation: SUBMIT_RESPONSE,
      variables: { input },
    });
    if (!data?.submitResponse) throw new Error('submitResponse returned no data');
  },
};

export default leftAnswersApi;
