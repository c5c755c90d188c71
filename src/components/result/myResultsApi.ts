// The results history's only door to the server: the list of handed-in papers and one paper,
// both always asked of the server, in one object so the screen can be driven by a stand-in.
import { client } from '../query/client';
import { MY_EXAM_RESULT, MY_EXAM_RESULT_OPTIONS, MY_EXAM_RESULTS, MY_EXAM_RESULTS_OPTIONS } from '../query/operations';
import type { PaperResult, ResultSummary } from './historyTypes';

export interface MyResultsApi {
  /** Every handed-in paper, in the server's order; an empty reply is an empty list. */
  fetchMyResults(): Promise<ResultSummary[]>;
  /** One paper, or null when the server knows no such paper of this student. */
  fetchMyResult(sessionId: string): Promise<PaperResult | null>;
}

export const myResultsApi: MyResultsApi = {
  async fetchMyResults() {
    const { data } = await client.query<{ myExamResults?: ResultSummary[] | null }>({
      query: MY_EXAM_RESULTS,
      ...MY_EXAM_RESULTS_OPTIONS,
    });
    return data?.myExamResults ?? [];
  },
  async fetchMyResult(sessionId) {
    const { data } = await client.query<{ myExamResult?: PaperResult | null }>({
      query: MY_EXAM_RESULT,
      variables: { sessionId },
      ...MY_EXAM_RESULT_OPTIONS,
    });
    return data?.myExamResult ?? null;
  },
};

export default myResultsApi;
