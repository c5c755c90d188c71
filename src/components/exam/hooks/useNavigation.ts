import { useCallback } from 'react';
import { useStoreReader } from '../../../store/hooks';
import { selectExam, selectQuestions } from '../../../store/selectors';
import type { Target } from '../../../store/types';
import { isBlocked, questionElementId, stepPosition, type Direction } from '../logic/navigation';
import { deriveExamSettings } from '../logic/settings';
import type { ExamCore } from './useExamCore';
import { prefersReducedMotion } from '../../helpers/reducedMotion';

/**
 * Every way of moving the position: tabs, Next and Previous, grid buttons. Handlers read the
 * position's mirror and the store's current exam record, never values from an earlier render.
 */
export function useNavigation(core: ExamCore) {
  const read = useStoreReader();
  const { settings, target, targetRef, setTarget } = core;
  const rulesNow = useCallback(() => deriveExamSettings(read(selectExam)), [read]);

  /** For drawing: whether a move to `destination` is blocked from the position on screen. */
  const blocked = useCallback((destination: Target) => isBlocked(destination, target, settings), [target, settings]);

  const moveTo = useCallback(
    (destination: Target) => {
      if (isBlocked(destination, targetRef.current, rulesNow())) return false;
      setTarget(destination);
      return true;
    },
    [rulesNow, setTarget, targetRef],
  );

  const changeSubject = useCallback((subject: number) => moveTo({ subject, section: 0, question: 0 }), [moveTo]);
  const changeSection = useCallback(
    (section: number) => moveTo({ subject: targetRef.current.subject, section, question: 0 }),
    [moveTo, targetRef],
  );

  const navigateQuestion = useCallback(
    (direction: Direction) => {
      const next = stepPosition(read(selectQuestions), targetRef.current, direction, rulesNow());
      if (next) setTarget(next);
    },
    [read, rulesNow, setTarget, targetRef],
  );

  const jumpToQuestion = useCallback(
    (position: Target, questionId: string) => {
      if (!moveTo(position)) return;
      if (!rulesNow().oneAtATime) {
        // Wait a frame so a newly chosen section has been drawn before scrolling to the question.
        requestAnimationFrame(() =>
          document
            .getElementById(questionElementId(questionId))
            ?.scrollIntoView({ behavior: prefersReducedMotion() ? 'auto' : 'smooth', block: 'start' }),
        );
      }
    },
    [moveTo, rulesNow],
  );

  return { blocked, changeSubject, changeSection, navigateQuestion, jumpToQuestion };
}

export type ExamNavigation = ReturnType<typeof useNavigation>;
