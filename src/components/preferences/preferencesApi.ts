// The preferences' only door to the server: the signed-in student's values, watched (from the
// response cache at once when it holds them, and always asked of the server as well), and a
// change, whose accepted reply lands in that cache so every watcher sees it.
import { loadGraphQL } from '../query/loadGraphQL';
import type { ExamPreferencesReply } from '../query/operations';
import type { PreferencesPatch } from './examPreferences';

type Reply = ExamPreferencesReply | null | undefined;

export interface PreferencesApi {
  /**
   * Calls `onReply` with every answer (cached or fresh) until the returned stop is called.
   * After `onError` the watch is over; watch again to ask once more.
   */
  watch(onReply: (reply: Reply) => void, onError: (error: Error) => void): () => void;
  /** Sends the patch; resolves with the server's values, rejects when it was not accepted. */
  save(patch: PreferencesPatch): Promise<Reply>;
}

export const preferencesApi: PreferencesApi = {
  watch(onReply, onError) {
    let stopped = false;
    let stop = () => undefined as void;
    loadGraphQL().then(({ client, MY_EXAM_PREFERENCES, MY_EXAM_PREFERENCES_OPTIONS }) => {
      if (stopped) return;
      const subscription = client
        .watchQuery<{ myExamPreferences?: ExamPreferencesReply | null }>({
          query: MY_EXAM_PREFERENCES,
          ...MY_EXAM_PREFERENCES_OPTIONS,
        })
        .subscribe({
          next: ({ data }) => onReply(data?.myExamPreferences),
          error: (error: Error) => onError(error),
        });
      stop = () => subscription.unsubscribe();
    }, onError);
    return () => {
      stopped = true;
      stop();
    };
  },
  async save(patch) {
    const { client, UPDATE_MY_EXAM_PREFERENCES, UPDATE_MY_EXAM_PREFERENCES_OPTIONS } = await loadGraphQL();
    const { data } = await client.mutate<{ updateMyExamPreferences?: ExamPreferencesReply | null }>({
      mutation: UPDATE_MY_EXAM_PREFERENCES,
      variables: { input: patch },
      ...UPDATE_MY_EXAM_PREFERENCES_OPTIONS,
    });
    return data?.updateMyExamPreferences;
  },
};

export default preferencesApi;
