// The answer list written whole again just after the frame that shows an answer; the answer
// itself was stored at once among the recent answers (see recentAnswers.ts).
import type { Middleware } from '@reduxjs/toolkit';
import { afterNextPaint } from '../helpers/afterNextPaint';
import { setResponse, type ExamState } from './ExamStore';
import { holdsRecentAnswers, readRecentAnswers } from './recentAnswers';
import { responsesText } from './responsesText';
import { STORAGE_KEYS } from './storageKeys';
import { applyWrites } from './storageWrites';

export const answerListWrite: Middleware<object, { exam: ExamState }> = (api) => {
  let waiting = false;
  const writeWhole = () => {
    waiting = false;
    // None: a list put in place whole since (a resume, another paper, the exam reset) holds them.
    const recent = readRecentAnswers();
    if (recent.length === 0) return;
    // The recent answers go only with a list that holds each of them.
    const list = api.getState().exam.responses;
    if (!holdsRecentAnswers(list, recent)) return;
    try {
      applyWrites([
        [STORAGE_KEYS.responses, responsesText(list)],
        [STORAGE_KEYS.recentAnswers, null],
      ]);
    } catch (error) {
      // The recent answers stay beside the list, so none is lost; written again after the next answer.
      console.warn('Could not write the answer list whole:', error);
    }
  };
  return (next) => (action) => {
    const result = next(action);
    // Several answers before the frame (typing) make one write.
    if (setResponse.match(action) && !waiting) {
      waiting = true;
      afterNextPaint(writeWhole);
    }
    return result;
  };
};
