import { createContext, useContext } from 'react';
import type { ExamCore } from './hooks/useExamCore';
import type { ExamNavigation } from './hooks/useNavigation';
import type { AnswerSync } from './hooks/useAnswerSync';
import type { Submission } from './hooks/useSubmission';
import type { FlagPanelState } from './hooks/useFlagPanel';
import type { isAnswered } from './logic/isAnswered';

/**
 * Everything the exam screen's pieces share. Proctoring, live overrides and moving on after an
 * answer plug in through this value; timers and handlers read `core.mirrors`, never render values.
 *
 * - `core`: store values, derived `settings` (with `sessionId`), `target`/`setTarget`, `mirrors`.
 * - `nav`: `navigateQuestion`, `jumpToQuestion`, `changeSubject`/`changeSection`, `blocked`,
 *   `handleAnswerChange` and `afterObjectiveAnswerRef` (called after a first objective answer
 *   with the position and the answer it replaced).
 * - `sync`: `doSave`, `startSaveTicker`, `stopSaveTicker`, `isSaveTickerRunning`.
 * - `submission`: `submitExam`, `forceSubmit`, `cancel`, `submitting` and `submittingRef`
 *   (the only guard against a second hand-in).
 * - `timeUpWaiting`: the time's-up overlay is shown.
 */
export interface ExamScreen {
  core: ExamCore;
  nav: ExamNavigation;
  sync: AnswerSync;
  submission: Submission;
  flag: FlagPanelState;
  timeUpWaiting: boolean;
  isAnswered: typeof isAnswered;
}

export const ExamScreenContext = createContext<ExamScreen | null>(null);

export function useExamScreen(): ExamScreen {
  const value = useContext(ExamScreenContext);
  if (!value) throw new Error('useExamScreen must be used inside the exam screen');
  return value;
}
