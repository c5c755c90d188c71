import type { ExamRecord } from '../../../store/types';
import type { ShuffleSwitches } from './shuffleContent';

// The first value that is set wins; false counts as set, null and missing do not.
const first = (...values: unknown[]): boolean => {
  for (const v of values) if (v !== null && v !== undefined) return Boolean(v);
  return true;
};

/** The paper type's randomisation settings win over the exam-wide behaviour; all on by default. */
export function shuffleSwitchesFor(exam: ExamRecord | null | undefined): ShuffleSwitches {
  const rand = exam?.typeSettings?.randomization ?? {};
  const behav = exam?.settings?.behavior ?? {};
  return {
    subjects: first(rand.shuffleSubjects, behav.randomizePerStudent),
    sections: first(rand.shuffleSections, behav.randomizePerStudent),
    questions: first(rand.shuffleQuestions, behav.shuffleQuestions),
    options: first(rand.shuffleOptions, behav.shuffleOptions),
  };
}

/** The session's seed, or the current time when the server gave none. */
export function shuffleSeedFor(
  session: { shuffleSeed?: unknown } | null | undefined,
  now: () => number = Date.now,
): number {
  const seed = session?.shuffleSeed;
  return typeof seed === 'number' && Number.isFinite(seed) ? seed : now();
}
