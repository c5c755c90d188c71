import { useCallback, useRef } from 'react';
import { useAppDispatch, useAppStore } from '../../../store/hooks';
import { setResponse } from '../../../store/ExamStore';
import type { Target } from '../../../store/types';
import { isAnswered } from '../logic/isAnswered';
import { isBlocked, questionCount, samePosition, stepPosition, type Direction } from '../logic/navigation';
import type { ExamCore } from './useExamCore';

/** Hook point for moving on after a first objective answer: the position and the answer it replaced. */
export type AfterObjectiveAnswer = (position: Target, previousAnswer: string | null | undefined) => void;

export const questionElementId = (questionId: string) => `exam-q-${questionId}`;

export function useNavigation(core: ExamCore) {
  const dispatch = useAppDispatch();
  const store = useAppStore();
  const { settings, mirrors, setTarget } = core;
  const rules = { allowBack: settings.allowBack, oneAtATime: settings.oneAtATime };
  const rulesRef = useRef(rules);
  rulesRef.current = rules;
  const afterObjectiveAnswerRef = useRef<AfterObjectiveAnswer | null>(null);

  const blocked = useCallback(
    (destination: Target) => isBlocked(destination, mirrors.target.current, rulesRef.current),
    [mirrors.target],
  );

  const moveTo = useCallback(
    (destination: Target) => {
      if (blocked(destination)) return false;
      setTarget(destination);
      return true;
    },
    [blocked, setTarget],
  );

  const changeSubject = useCallback((subject: number) => moveTo({ subject, section: 0, question: 0 }), [moveTo]);
  const changeSection = useCallback(
    (section: number) => moveTo({ subject: mirrors.target.current.subject, section, question: 0 }),
    [moveTo, mirrors.target],
  );

  const navigateQuestion = useCallback(
    (direction: Direction) => {
      const next = stepPosition(mirrors.questions.current, mirrors.target.current, direction, rulesRef.current);
      if (next) setTarget(next);
    },
    [mirrors.questions, mirrors.target, setTarget],
  );

  const jumpToQuestion = useCallback(
    (position: Target, questionId: string) => {
      if (!moveTo(position)) return;
      if (!rulesRef.current.oneAtATime) {
        // Wait a frame so a newly chosen section has been drawn before scrolling to the question.
        requestAnimationFrame(() =>
          document
            .getElementById(questionElementId(questionId))
            ?.scrollIntoView({ behavior: 'smooth', block: 'start' }),
        );
      }
    },
    [moveTo],
  );

  const answerAt = useCallback(
    (position: Target, answer: string) => {
      dispatch(setResponse({ ...position, response: answer }));
      // Answering another question of the section on screen makes it the current one.
      if (!samePosition(position, mirrors.target.current)) {
        setTarget(position);
      }
    },
    [dispatch, mirrors.target, setTarget],
  );

  const readAnswer = (p: Target) => store.getState().exam.responses?.[p.subject]?.[p.section]?.[p.question]?.answer;

  const handleAnswerChange = useCallback(
    (position: Target, optionText: string) => {
      const previous = readAnswer(position);
      answerAt(position, optionText);
      if (!isAnswered(previous)) afterObjectiveAnswerRef.current?.(position, previous);
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [answerAt],
  );
  const handleClearAnswer = useCallback((position: Target) => answerAt(position, ''), [answerAt]);
  const handleTextEditorAnswerChange = useCallback(
    (position: Target, html: string) => answerAt(position, html),
    [answerAt],
  );

  return {
    blocked,
    changeSubject,
    changeSection,
    navigateQuestion,
    jumpToQuestion,
    answerAt,
    handleAnswerChange,
    handleClearAnswer,
    handleTextEditorAnswerChange,
    afterObjectiveAnswerRef,
    sectionSize: (subject: number, section: number) => questionCount(mirrors.questions.current, subject, section),
  };
}

export type ExamNavigation = ReturnType<typeof useNavigation>;
