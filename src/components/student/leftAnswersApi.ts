// What the sign-in step for answers left unsent asks of the server: the paper's session as it
// stands, a save, and a hand-in, in one object so the step can be checked with a stand-in.
import { client } from '../query/client';
import { EXISTING_SESSION, EXISTING_SESSION_OPTIONS, SAVE_EXAM_SESSION, SUBMIT_RESPONSE } from '../query/operations';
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
}

export interface LeftAnswersApi {
  existingSession(examType: string, student: string): Promise<SessionNow | null>;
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
