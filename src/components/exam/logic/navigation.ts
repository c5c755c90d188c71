import type { SubjectBlock, Target } from '../../../store/types';

export type Direction = 'next' | 'prev';

export interface NavigationRules {
  allowBack: boolean;
  oneAtATime: boolean;
}

export const ORIGIN: Target = { subject: 0, section: 0, question: 0 };

const sectionsOf = (questions: SubjectBlock[], subject: number) => questions[subject]?.sections ?? [];
export const questionCount = (questions: SubjectBlock[], subject: number, section: number) =>
  sectionsOf(questions, subject)[section]?.questions?.length ?? 0;

/** Every section with at least one question, in paper order. */
export function answerableSections(questions: SubjectBlock[]): Array<{ subject: number; section: number }> {
  const list: Array<{ subject: number; section: number }> = [];
  questions.forEach((paper, subject) =>
    (paper?.sections ?? []).forEach((section, index) => {
      if ((section?.questions?.length ?? 0) > 0) list.push({ subject, section: index });
    }),
  );
  return list;
}

/** Question 0 of the first section that has questions; (0, 0, 0) when there is none. */
export function findFirstAnswerablePosition(questions: SubjectBlock[]): Target {
  const first = answerableSections(questions)[0];
  return first ? { ...first, question: 0 } : { ...ORIGIN };
}

/** Within one section, an earlier question is "before" only when questions are shown one at a time. */
export function isBefore(a: Target, b: Target, oneAtATime: boolean): boolean {
  if (a.subject !== b.subject) return a.subject < b.subject;
  if (a.section !== b.section) return a.section < b.section;
  return oneAtATime && a.question < b.question;
}

export function isBlocked(destination: Target, current: Target, rules: NavigationRules): boolean {
  return !rules.allowBack && isBefore(destination, current, rules.oneAtATime);
}

/**
 * How many of a section's first questions cannot be reached from `current`: the question q of
 * section (subject, section) is blocked exactly when q is below this number. One number per
 * section lets the grid redraw only where it changes after a move.
 */
export function blockedBelow(subject: number, section: number, count: number, current: Target, rules: NavigationRules) {
  if (rules.allowBack) return 0;
  if (subject !== current.subject ? subject < current.subject : section < current.section) return count;
  if (subject === current.subject && section === current.section && rules.oneAtATime)
    return Math.min(count, current.question);
  return 0;
}

/** Where Next or Previous leads from `current`, or null when it goes nowhere. */
export function stepPosition(
  questions: SubjectBlock[],
  current: Target,
  direction: Direction,
  rules: NavigationRules,
): Target | null {
  if (direction === 'prev' && !rules.allowBack) return null;
  const count = questionCount(questions, current.subject, current.section);
  // In whole-section mode Next and Previous always leave the section.
  const index = rules.oneAtATime ? current.question : direction === 'next' ? count - 1 : 0;
  if (direction === 'next' && index + 1 < count) return { ...current, question: index + 1 };
  if (direction === 'prev' && index > 0) return { ...current, question: index - 1 };

  const list = answerableSections(questions);
  const here = list.findIndex((s) => s.subject === current.subject && s.section === current.section);
  if (here < 0) return null;
  const to = list[here + (direction === 'next' ? 1 : -1)];
  if (!to) return null;
  const landOnLast = direction === 'prev' && rules.oneAtATime;
  return { ...to, question: landOnLast ? questionCount(questions, to.subject, to.section) - 1 : 0 };
}

export const samePosition = (a: Target, b: Target) =>
  a.subject === b.subject && a.section === b.section && a.question === b.question;

/** The element of a question in whole-section mode, which a grid jump scrolls into view. */
export const questionElementId = (questionId: string) => `exam-q-${questionId}`;
