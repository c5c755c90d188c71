// The answer list written whole again just after the frame that shows an answer; the answer
// itself was stored at once among the recent answers (see recentAnswers.ts). Several answers
// before that frame (typing in the answer editor) make one write. A page that goes away first
// (hidden, closed, reloaded) writes it as it goes; one that crashes leaves the recent answers,
// which the next start reads with the list. An action that puts a whole list in place writes it
// itself and removes the recent answers, so the write waiting here then has nothing to do.
import type { Middleware } from '@reduxjs/toolkit';
import { afterNextPaint } from '../helpers/afterNextPaint';
import { setResponse, type ExamState } from './ExamStore';
import { holdsRecentAnswers, readRecentAnswers } from './recentAnswers';
import { responsesText } from './responsesText';
import { STORAGE_KEYS } from './storageKeys';
import { applyWrites } from './storageWrites';

export const answerListWrite: Middleware<object, { exam: ExamState }> = (api) => {
  let cancel: (() => void) | null = null;
  const writeWhole = () => {
    cancel = null;
    // None: a list put in place whole since (a resume, another paper, the exam reset) holds them.
    const recent = readRecentAnswers();
    if (recent.length === 0) return;
    // The recent answers go only with a list that holds each of them.
    const list = api.getState().exam.responses;
    if (!holdsRecentAnswers(list, recent)) return;
    try {
      // The list first: a crash between the two leaves answers that are in both, read the same.
      applyWrites([
        [STORAGE_KEYS.responses, responsesText(list)],
        [STORAGE_KEYS.recentAnswers, null],
      ]);
    } catch (error) {
      // The recent answers stay beside the list, so none is lost; written again after the next answer.
      console.warn('Could not write the answer list whole:', error);
    }
  };
  const now = () => {
    if (!cancel) return;
    cancel();
    writeWhole();
  };
  if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', now);
    document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && now());
  }
  return (next) => (action) => {
    const result = next(action);
    if (setResponse.match(action) && !cancel) cancel = afterNextPaint(writeWhole);
    return result;
  };
};
