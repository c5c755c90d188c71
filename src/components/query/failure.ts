// The failure value every server operation rejects with, and the one rule that tells a
// permanent rejection from a transient failure. Plain logic: screens use it without the client.

/** One GraphQL error as the server reports it. */
export interface GraphQLErrorEntry {
  readonly message: string;
  readonly extensions?: { readonly [key: string]: unknown } | null;
}

/**
 * The failure value every server operation rejects with (an ApolloError fits it).
 * `message` is the GraphQL errors' messages followed by the transport failure's
 * message, one per line.
 */
export interface FailureValue {
  message: string;
  graphQLErrors: ReadonlyArray<GraphQLErrorEntry>;
  networkError: Error | null;
}

/** Error codes that mark a rejection no retry can mend. Compared exactly. */
export const PERMANENT_ERROR_CODES: ReadonlySet<string> = new Set([
  'FORBIDDEN',
  'BAD_USER_INPUT',
  'NOT_FOUND',
  'UNAUTHENTICATED',
  'CONFLICT',
]);

/**
 * True when the failure's first GraphQL error carries one of the permanent codes.
 * Transport failures (no GraphQL errors), other codes, a missing code and anything
 * that is not a failure value are transient.
 */
export function isPermanentGraphQLError(error: unknown): boolean {
  if (!error || typeof error !== 'object') return false;
  const list = (error as { graphQLErrors?: unknown }).graphQLErrors;
  if (!Array.isArray(list) || list.length === 0) return false;
  const first = list[0] as { extensions?: { code?: unknown } | null } | null;
  const code = first?.extensions?.code;
  return typeof code === 'string' && PERMANENT_ERROR_CODES.has(code);
}

/** The `reason` extension of the failure's first GraphQL error (why the server refused), or null. */
export function refusalReason(error: unknown): string | null {
  if (!error || typeof error !== 'object') return null;
  const list = (error as { graphQLErrors?: unknown }).graphQLErrors;
  if (!Array.isArray(list) || list.length === 0) return null;
  const reason = (list[0] as { extensions?: { reason?: unknown } | null } | null)?.extensions?.reason;
  return typeof reason === 'string' ? reason : null;
}

/** The question ids a refusal names in one of its extensions (`questionIds`, `lateQuestionIds`). */
export function refusalQuestionIds(error: unknown, key: 'questionIds' | 'lateQuestionIds' = 'questionIds'): string[] {
  const list = (error as { graphQLErrors?: unknown } | null)?.graphQLErrors;
  if (!Array.isArray(list) || list.length === 0) return [];
  const ids = (list[0] as { extensions?: Record<string, unknown> | null } | null)?.extensions?.[key];
  return Array.isArray(ids) ? ids.map(String) : [];
}
