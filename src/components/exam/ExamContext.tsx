import { createContext, useContext } from 'react';
import type { ExamCore } from './hooks/useExamCore';
import type { ExamNavigation } from './hooks/useNavigation';
import type { AnswerSync } from './hooks/useAnswerSync';
import type { Submission } from './hooks/useSubmission';
import type { FlagPanelState } from './hooks/useFlagPanel';

/**
 * Everything the exam screen's pieces share: store values, settings and position with their
 * mirrors, the moves, the saves and the hand-in. Proctoring, live overrides and moving on after
 * an answer plug in through this value.
 */
export interface ExamScreen {
  core: ExamCore;
  nav: ExamNavigation;
  sync: AnswerSync;
  submission: Submission;
  flag: FlagPanelState;
  timeUpWaiting: boolean;
}

export const ExamScreenContext = createContext<ExamScreen | null>(null);

export function useExamScreen(): ExamScreen {
  const value = useContext(ExamScreenContext);
  if (!value) throw new Error('useExamScreen must be used inside the exam screen');
  return value;
}
