// What sign-out asks of the GraphQL client (the token, the response cache, and one last save of
// answers that have not reached the server), in one object so the sign-out steps can be checked
// with a stand-in.
import { client, handleLogout, resetApolloCache } from '../query/client';
import { SAVE_EXAM_SESSION } from '../query/operations';
import type { SaveExamSessionInput } from '../query/saveInput';

export interface SignOutApi {
  /** Removes the token and starts emptying the response cache. */
  handleLogout(): void;
  /** Empties the response cache; logs its own failures and never rejects. */
  resetApolloCache(): Promise<void>;
  /** Sends the answers with the token still in place; rejects when the server did not take them. */
  saveAnswers(input: SaveExamSessionInput): Promise<void>;
}

export const signOutApi: SignOutApi = {
  handleLogout,
  resetApolloCache,
  async saveAnswers(input) {
    const { data } = await client.mutate<{ saveExamSession?: { id?: string } | null }>({
      mutation: SAVE_EXAM_SESSION,
      variables: { input },
    });
    if (!data?.saveExamSession) throw new Error('saveExamSession returned no data');
  },
};

export default signOutApi;
