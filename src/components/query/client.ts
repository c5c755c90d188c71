// The page's one GraphQL client, its authorisation step, the two cache-emptying operations
// and the keep-alive save. Only the screens' *Api.ts modules import it (the doors the sign-in
// screen reaches through loadGraphQL.ts, so it is fetched after that screen is drawn);
// the failure rule lives in failure.ts and is re-exported here.
import { ApolloClient, ApolloError, ApolloLink, HttpLink, InMemoryCache, Observable } from '@apollo/client';
import type { DocumentNode, FetchResult, OperationVariables } from '@apollo/client';
import { setContext } from '@apollo/client/link/context';
import { muteDeprecations } from '@apollo/client/utilities';
import { GRAPHQL_URL } from '../../config';
import { readToken, removeToken } from '../../store/token';
import type { FailureValue } from './failure';
import type { SaveExamSessionInput } from './saveInput';

export { isPermanentGraphQLError, PERMANENT_ERROR_CODES, type FailureValue, type GraphQLErrorEntry } from './failure';

/** `Bearer <token>`, or the empty text when no token is stored. Read afresh every call. */
export function authorizationHeader(): string {
  const token = readToken();
  return token ? `Bearer ${token}` : '';
}

/** Sets `authorization` on every operation, keeping headers a caller placed in the context. */
export const authLink: ApolloLink = setContext((_operation, previous) => ({
  headers: { ...(previous.headers as Record<string, string> | undefined), authorization: authorizationHeader() },
}));

// POST for every operation (queries included); body { operationName, variables, query };
// headers accept: */* and content-type: application/json. JSON.stringify leaves out
// variables whose value is undefined. The global fetch is looked up per request.
const httpLink = new HttpLink({
  uri: GRAPHQL_URL,
  headers: { accept: '*/*', 'content-type': 'application/json' },
  includeExtensions: false,
  useGETForQueries: false,
});

type ServerErrorLike = Error & { statusCode?: number; result?: unknown };

/**
 * A reply with status 300 or above is a transport failure. When its body still
 * holds non-null `data` with `errors`, those errors travel in the same failure
 * (the HTTP link would otherwise hand them over apart from the transport error,
 * and queries and mutations would each keep a different half).
 */
const statusReplyLink = new ApolloLink(
  (operation, forward) =>
    new Observable<FetchResult>((observer) => {
      let held: FetchResult | null = null;
      const release = () => {
        if (held) observer.next(held);
        held = null;
      };
      const subscription = forward(operation).subscribe({
        next: (result) => {
          release();
          held = result;
        },
        error: (error: ServerErrorLike) => {
          const body = error?.result as { data?: unknown; errors?: unknown } | undefined;
          const status = error?.statusCode ?? 0;
          if (status >= 300 && body && body.data != null && Array.isArray(body.errors) && body.errors.length > 0) {
            held = null;
            observer.error(new ApolloError({ graphQLErrors: body.errors, networkError: error }));
            return;
          }
          release();
          observer.error(error);
        },
        complete: () => {
          release();
          observer.complete();
        },
      });
      return () => subscription.unsubscribe();
    }),
);

/** The transport: one POST per operation, replies read as described above. */
const transportLink = ApolloLink.from([statusReplyLink, httpLink]);

// In memory only; no __typename added, so every request carries exactly the
// selection written in operations.ts, and results are kept per root field and
// variables, never merged across operations by type and id.
const cache = muteDeprecations('addTypename', () => new InMemoryCache({ addTypename: false }));

export const client = new ApolloClient({
  link: ApolloLink.from([authLink, transportLink]),
  cache,
});

/**
 * A cache-first query: the cached answer when the cache holds all of it; otherwise the server's,
 * written into the cache before it is handed over. Unlike the client's own cache-first, the
 * answer just written is not read back out of the cache: for a paper of thousands of questions
 * that read took about as long as the write.
 */
export async function queryCacheFirst<T>(query: DocumentNode, variables: OperationVariables): Promise<T | null> {
  type Reply = Record<string, unknown>;
  const cached = client.readQuery<Reply>({ query, variables });
  if (cached) return cached as T;
  const { data } = await client.query<Reply>({ query, variables, fetchPolicy: 'no-cache' });
  if (!data) return null;
  client.writeQuery<Reply>({ query, variables, data });
  return data as T;
}

/**
 * Brings anything a caller caught into the failure value's shape: an ApolloError
 * stays as it is, any other error becomes a failure with no GraphQL errors.
 */
export function toFailure(error: unknown): FailureValue {
  if (error instanceof ApolloError) return error;
  if (error && typeof error === 'object' && Array.isArray((error as FailureValue).graphQLErrors)) {
    const e = error as Partial<FailureValue>;
    return {
      message: String(e.message ?? ''),
      graphQLErrors: e.graphQLErrors ?? [],
      networkError: e.networkError ?? null,
    };
  }
  const message = error instanceof Error ? error.message : String(error ?? '');
  return { message, graphQLErrors: [], networkError: null };
}

/**
 * For operations sent with errorPolicy 'all' (the two sign-in mutations): the reply's
 * errors as one failure value, or null when it carries none. Any error is a failure.
 */
export function failureFromResult(result: { errors?: ReadonlyArray<unknown> | null }): ApolloError | null {
  const errors = result.errors;
  if (!errors || errors.length === 0) return null;
  return new ApolloError({ graphQLErrors: errors as ConstructorParameters<typeof ApolloError>[0]['graphQLErrors'] });
}

/** Empties the response cache; a failure is only written to the console. */
export async function resetApolloCache(): Promise<void> {
  try {
    // clearStore rather than resetStore: after sign-out nothing is re-fetched with
    // the previous student's variables and no token.
    await client.clearStore();
  } catch (error) {
    console.error('Error resetting the cache:', error);
  }
}

/** Removes the token and starts emptying the cache without re-running shown queries. */
export function handleLogout(): void {
  removeToken();
  client.clearStore().catch((error: unknown) => console.error('Error resetting the cache:', error));
}

/** The document text the keep-alive save sends, byte for byte. */
export const KEEP_ALIVE_SAVE_QUERY =
  'mutation saveExamSession($input: SaveExamSessionInput!) { saveExamSession(input: $input) { id } }';

/** Browsers refuse keep-alive bodies above 64 KiB in flight; stay under it. */
export const KEEP_ALIVE_BODY_LIMIT = 60 * 1024;

/**
 * Saves the answers with a request allowed to outlive the page (sent while it is
 * closed or hidden). Goes around the client: no cache, no classification. The
 * reply is never read and every failure is swallowed.
 */
export function sendKeepAliveSave(input: SaveExamSessionInput): void {
  try {
    const body = JSON.stringify({ query: KEEP_ALIVE_SAVE_QUERY, variables: { input } });
    // A body over the keep-alive quota would be refused outright; a plain request
    // at least has a chance to finish while the window lingers.
    const keepalive = new TextEncoder().encode(body).length <= KEEP_ALIVE_BODY_LIMIT;
    const sent = fetch(GRAPHQL_URL, {
      method: 'POST',
      keepalive,
      headers: { 'Content-Type': 'application/json', authorization: authorizationHeader() },
      body,
    });
    Promise.resolve(sent).catch(() => undefined);
  } catch {
    /* never reported */
  }
}
