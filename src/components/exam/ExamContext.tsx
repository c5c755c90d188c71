import { createContext, useContext } from 'react';
import type { ExamCore } from './hooks/useExamCore';
import type { ExamNavigation } from './hooks/useNavigation';
import type { AnswerRecorder } from './hooks/useAnswerRecorder';
import type { AnswerSync } from './hooks/useAnswerSync';
import type { Submission } from './hooks/useSubmission';
import type { FlagPanelState } from './hooks/useFlagPanel';
import type { isAnswered } from './logic/isAnswered';
import type { PaperClosed } from './logic/paperClosed';

/**
 * What the exam screen's pieces share besides the store. Store values (exam record, questions,
 * responses, time, paused, student) are not in here: every piece reads them through the
 * selectors of store/selectors.ts, `useAppSelector(selectX)` when drawing and
 * `read(selectX)` (useStoreReader) in timers and handlers.
 *
 * - `core`: the screen's own state: `target`/`setTarget`, its mirror `targetRef`, and the
 *   derived `settings` (with `sessionId`).
 * - `nav`: `navigateQuestion`, `jumpToQuestion`, `changeSubject`/`changeSection`, `blocked`.
 * - `answers`: `handleAnswerChange`, `handleClearAnswer`, `handleTextEditorAnswerChange`, and
 *   `afterObjectiveAnswerRef` (called after a first objective answer with the position and the
 *   answer it replaced: where moving on after an answer hooks in).
 * - `sync`: `doSave`, `startSaveTicker`, `stopSaveTicker`, `isSaveTickerRunning`.
 * - `submission`: `submitExam`, `forceSubmit`, `cancel`, `submitting` and `submittingRef`
 *   (the only guard against a second hand-in).
 * - `flag`: the broken-question report panel.
 * - `closed`: whether the paper is closed, as drawn (see logic/paperClosed.ts): the cover on
 *   top, the time's-up wait, `locked` (the paper is inert and no answer may change) and
 *   `savesHeld`.
 */
export interface ExamScreen {
  core: ExamCore;
  nav: ExamNavigation;
  answers: AnswerRecorder;
  sync: AnswerSync;
  submission: Submission;
  flag: FlagPanelState;
  closed: PaperClosed;
  isAnswered: typeof isAnswered;
}

export const ExamScreenContext = createContext<ExamScreen | null>(null);

/**
 * What each drawn question needs from the screen, apart so that it keeps its identity while none
 * of it changes: a move, or an answer to another question, leaves the questions of a long
 * section alone (`ExamScreen` is a new value on every render of the screen).
 */
export interface QuestionTools {
  handleAnswerChange: AnswerRecorder['handleAnswerChange'];
  handleClearAnswer: AnswerRecorder['handleClearAnswer'];
  handleTextEditorAnswerChange: AnswerRecorder['handleTextEditorAnswerChange'];
  flagOpen: string | null;
  toggleFlag: FlagPanelState['toggleFlag'];
  locked: boolean;
}

export const QuestionToolsContext = createContext<QuestionTools | null>(null);

export function useQuestionTools(): QuestionTools {
  const value = useContext(QuestionToolsContext);
  if (!value) throw new Error('useQuestionTools must be used inside the exam screen');
  return value;
}

export function useExamScreen(): ExamScreen {
  const value = useContext(ExamScreenContext);
  if (!value) throw new Error('useExamScreen must be used inside the exam screen');
  return value;
}
