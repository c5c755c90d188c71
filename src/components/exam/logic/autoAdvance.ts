import type { SubjectBlock, Target } from '../../../store/types';
import { questionCount, samePosition, stepPosition, type NavigationRules } from './navigation';

/** The pause before moving on, so the student sees the choice land first. */
export const AUTO_ADVANCE_DELAY_MS = 350;
/** Moves before the student is asked whether to keep moving on. */
export const AUTO_ADVANCE_ASK_AFTER = 5;

/**
 * Where a pending move leads when it fires, or null to stay. The student who is no longer at
 * the answered question stays where they went. One at a time, the move is Next (which may cross
 * into the next answerable section); with the whole section shown it never leaves the section.
 */
export function moveOnTarget(
  questions: SubjectBlock[],
  answered: Target,
  current: Target,
  rules: NavigationRules,
): Target | null {
  if (!samePosition(answered, current)) return null;
  if (rules.oneAtATime) return stepPosition(questions, current, 'next', rules);
  const next = answered.question + 1;
  return next < questionCount(questions, answered.subject, answered.section) ? { ...answered, question: next } : null;
}

/** Whether this move is the one that asks the student about moving on. */
export const shouldAsk = (moves: number, askAboutAutoAdvance: boolean, alreadyAsked: boolean) =>
  askAboutAutoAdvance && !alreadyAsked && moves >= AUTO_ADVANCE_ASK_AFTER;
