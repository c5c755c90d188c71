// Errors the server answers with. GraphQL errors for students carry one of the five codes the
// client treats as permanent; anything else it treats as a passing failure and retries.
import { GraphQLError } from 'graphql';

export const CODES = Object.freeze({
  FORBIDDEN: 'FORBIDDEN',
  BAD_USER_INPUT: 'BAD_USER_INPUT',
  NOT_FOUND: 'NOT_FOUND',
  UNAUTHENTICATED: 'UNAUTHENTICATED',
  CONFLICT: 'CONFLICT',
});

export function fail(code, message, extra = {}) {
  return new GraphQLError(message, { extensions: { code, ...extra } });
}

export const forbidden = (message, extra) => fail(CODES.FORBIDDEN, message, extra);
export const badInput = (message, extra) => fail(CODES.BAD_USER_INPUT, message, extra);
export const notFound = (message, extra) => fail(CODES.NOT_FOUND, message, extra);
export const conflict = (message, extra) => fail(CODES.CONFLICT, message, extra);
export const unauthenticated = () =>
  fail(CODES.UNAUTHENTICATED, 'Your sign-in has expired. Please sign out and sign in again.');

/** An error for the operator, not the student: logged, and replaced by a generic message. */
export const INTERNAL_MESSAGE = 'Something went wrong on the exam server. Please try again in a moment.';

/** A request refused before GraphQL runs: an HTTP status with a code in the errors list. */
export class HttpError extends Error {
  constructor(status, message, code) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

/** An admin API refusal: the HTTP status and `{ error: message }`. */
export class AdminError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}
