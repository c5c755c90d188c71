// How the exam server says a request's sign-in has expired (or is unknown): every request but the
// sign-in itself is refused with the code "UNAUTHENTICATED" until the student signs in again.

export const SIGN_IN_EXPIRED_CODE = 'UNAUTHENTICATED';

/** True when the server refused the request because the sign-in has expired (or is unknown). */
export function isSignInExpired(error: unknown): boolean {
  const list = (error as { graphQLErrors?: unknown } | null)?.graphQLErrors;
  if (!Array.isArray(list) || list.length === 0) return false;
  return (list[0] as { extensions?: { code?: unknown } | null } | null)?.extensions?.code === SIGN_IN_EXPIRED_CODE;
}
