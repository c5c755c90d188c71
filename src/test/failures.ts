// Failure values shaped as the GraphQL client rejects with, for stand-ins of the server doors.

/** A transport failure: no GraphQL errors, so transient. */
export const transient = (message = 'Failed to fetch') => Object.assign(new Error(message), { graphQLErrors: [] });

/** A server rejection whose first error carries `code` (permanent for the five permanent codes). */
export const permanent = (message: string, code = 'FORBIDDEN', extensions: Record<string, unknown> = {}) =>
  Object.assign(new Error(message), { graphQLErrors: [{ message, extensions: { code, ...extensions } }] });
