// The guide's only door to the server: recording that the student has seen it.
import { loadGraphQL } from '../query/loadGraphQL';

export interface GuideApi {
  /** Resolves once the server recorded it; rejects otherwise. */
  dismissExamGuide(): Promise<void>;
}

export const guideApi: GuideApi = {
  async dismissExamGuide() {
    const { client, DISMISS_EXAM_GUIDE } = await loadGraphQL();
    await client.mutate({ mutation: DISMISS_EXAM_GUIDE });
  },
};

export default guideApi;
