// An answer local storage refused (full): the answer action fails without changing the store,
// so what the student sees is what storage holds and what a reload would show; the store tells
// the student, and whoever recorded the answer goes on as if it had not been given.
import type { Middleware } from '@reduxjs/toolkit';
import { setNotification } from './NotificationStore';

export const ANSWER_NOT_STORED =
  'Your last answer could not be stored on this computer, so it has been undone. Please tell the invigilator.';

/** Thrown by the answer action when storage refused its write; `cause` is what storage threw. */
export class AnswerNotStored extends Error {
  constructor(cause: unknown) {
    super('The answer could not be stored', { cause });
    this.name = 'AnswerNotStored';
  }
}

export const answerNotStored: Middleware = (api) => (next) => (action) => {
  try {
    return next(action);
  } catch (error) {
    if (!(error instanceof AnswerNotStored)) throw error;
    console.error('Could not store the answer:', error.cause);
    api.dispatch(setNotification({ result: 'error', message: ANSWER_NOT_STORED }));
    return action;
  }
};
