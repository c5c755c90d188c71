// The guide's only door to the server: recording that the student has seen it.
import { client } from '../query/client';
import { DISMISS_EXAM_GUIDE } from '../query/operations';

export interface GuideApi {
  /** Resolves once the server recorded it; rejects otherwise. */
  dismissExamGuide(): Promise<void>;
}

export const guideApi: GuideApi = {
  async dismissExamGuide() {
    await client.mutate({ mutation: DISMISS_EXAM_GUIDE });
  },
};

export default guideApi;
