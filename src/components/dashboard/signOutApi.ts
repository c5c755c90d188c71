// What sign-out asks of the GraphQL client (the token and the response cache), in one object so
// the sign-out steps can be checked with a stand-in. The server itself is told nothing.
import { handleLogout, resetApolloCache } from '../query/client';

export interface SignOutApi {
  /** Removes the token and starts emptying the response cache. */
  handleLogout(): void;
  /** Empties the response cache; logs its own failures and never rejects. */
  resetApolloCache(): Promise<void>;
}

export const signOutApi: SignOutApi = { handleLogout, resetApolloCache };

export default signOutApi;
