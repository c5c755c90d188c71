// The dashboard's only door to the server: both calls in one object, so the screen can be
// driven by a stand-in in tests.
import { client } from '../query/client';
import { EXAM_INFO, EXAM_INFO_OPTIONS, EXISTING_SESSION, EXISTING_SESSION_OPTIONS } from '../query/operations';
import type { ExamInfoInput } from './examInfo';
import type { ExamInfo, ExistingSession } from './types';

export interface DashboardApi {
  /** Resolves with the exam info; an empty reply is a failure without a message. */
  fetchExamInfo(input: ExamInfoInput): Promise<ExamInfo>;
  /** The student's session for a paper type, or null when there is none. */
  fetchExistingSession(examType: string, student: string): Promise<ExistingSession | null>;
}

export const dashboardApi: DashboardApi = {
  async fetchExamInfo(input) {
    const { data } = await client.query<{ exam?: ExamInfo | null }>({
      query: EXAM_INFO,
      variables: { input },
      ...EXAM_INFO_OPTIONS,
    });
    const exam = data?.exam;
    if (!exam) throw new Error('');
    return exam;
  },
  async fetchExistingSession(examType, student) {
    const { data } = await client.query<{ existingSession?: ExistingSession | null }>({
      query: EXISTING_SESSION,
      variables: { examType, student },
      ...EXISTING_SESSION_OPTIONS,
    });
    return data?.existingSession ?? null;
  },
};

export default dashboardApi;
