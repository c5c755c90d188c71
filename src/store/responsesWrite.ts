// The store's side of the deferred answer write: every answer's list is written after the frame
// that shows it; any other action first completes a write still waiting, so storage takes the
// changes in the order the store made them; a refused write puts the answers back as stored.
import type { Middleware } from '@reduxjs/toolkit';
import { responsesWriteRefused, setResponse } from './ExamStore';
import { setNotification } from './NotificationStore';
import { deferResponsesWrite, flushResponsesWrite } from './pendingResponses';
import { STORAGE_KEYS } from './storageKeys';
import { jsonText } from './storageWrites';
import type { ExamState } from './ExamStore';

export const ANSWER_NOT_STORED =
  'Your last answer could not be stored on this computer, so it has been undone. Please tell the invigilator.';

export const responsesWrite: Middleware<object, { exam: ExamState }> = (api) => (next) => (action) => {
  const isAnswer = setResponse.match(action);
  if (!isAnswer) flushResponsesWrite();
  const result = next(action);
  if (isAnswer) {
    deferResponsesWrite({
      writes: () => {
        const { responses, responsesMark } = api.getState().exam;
        return [
          [STORAGE_KEYS.responses, jsonText(responses)],
          [STORAGE_KEYS.responsesMark, jsonText(responsesMark)],
        ];
      },
      refused: (error) => {
        console.error('Could not store the answers:', error);
        api.dispatch(responsesWriteRefused());
        api.dispatch(setNotification({ result: 'error', message: ANSWER_NOT_STORED }));
      },
    });
  }
  return result;
};
