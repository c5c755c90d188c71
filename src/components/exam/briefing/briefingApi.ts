// The briefing's only door to the server: starting (or resuming) the session, downloading the
// paper and beginning the exam, in one object so the screen can be driven by a stand-in in tests.
import { client, queryCacheFirst } from '../../query/client';
import { BEGIN_EXAM_SESSION, EXAM_QUESTIONS, START_EXAM_SESSION } from '../../query/operations';
import type { SubjectBlock } from '../../../store/types';
import type { StartedSession, StartExamSessionInput } from './startSession';

export interface BriefingApi {
  /** The started or resumed session, or null when the reply carries none. */
  startExamSession(input: StartExamSessionInput): Promise<StartedSession | null>;
  /** The paper entries of the given ids, or null when the reply carries none. */
  fetchExamQuestions(input: { questions: string[] }): Promise<SubjectBlock[] | null>;
  /** The session as it stands once begun, or null when the reply carries none. */
  beginExamSession(input: { sessionId: string }): Promise<StartedSession | null>;
}

export const briefingApi: BriefingApi = {
  async startExamSession(input) {
    const { data } = await client.mutate<{ startExamSession?: StartedSession | null }>({
      mutation: START_EXAM_SESSION,
      variables: { input },
    });
    return data?.startExamSession ?? null;
  },
  async fetchExamQuestions(input) {
    // Cache first (EXAM_QUESTIONS_OPTIONS), without reading the paper back out of the cache.
    const data = await queryCacheFirst<{ examQuestions?: SubjectBlock[] | null }>(EXAM_QUESTIONS, { input });
    return data?.examQuestions ?? null;
  },
  async beginExamSession(input) {
    const { data } = await client.mutate<{ beginExamSession?: StartedSession | null }>({
      mutation: BEGIN_EXAM_SESSION,
      variables: { input },
    });
    return data?.beginExamSession ?? null;
  },
};

export default briefingApi;
