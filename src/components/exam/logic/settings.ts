import type { ExamRecord } from '../../../store/types';

export interface ExamSettings {
  allowBack: boolean;
  noGoingBack: boolean;
  oneAtATime: boolean;
  autoSubmitAtEnd: boolean;
  sessionId: string | null;
}

type Group = Record<string, unknown> | null | undefined;

const group = (source: unknown, name: string): Group => {
  if (!source || typeof source !== 'object') return undefined;
  const value = (source as Record<string, unknown>)[name];
  return value && typeof value === 'object' ? (value as Record<string, unknown>) : undefined;
};

/** A paper setting that is present wins; a yes/no setting is on unless the chosen value is exactly false. */
function flag(paperGroup: Group, paperKey: string, examGroup: Group, examKey: string): boolean {
  const paperValue = paperGroup?.[paperKey];
  const chosen = paperValue !== null && paperValue !== undefined ? paperValue : examGroup?.[examKey];
  return chosen !== false;
}

/** The screen's settings, recomputed from the exam record on every render. */
export function deriveExamSettings(exam: ExamRecord | null | undefined): ExamSettings {
  const paper = exam?.typeSettings;
  const wide = exam?.settings;
  const allowBack = flag(
    group(paper, 'navigation'),
    'allowBackNavigation',
    group(wide, 'behavior'),
    'allowBackNavigation',
  );
  const oneAtATime = flag(
    group(paper, 'navigation'),
    'showOneQuestionAtATime',
    group(wide, 'behavior'),
    'showOneQuestionAtATime',
  );
  const autoSubmitAtEnd = flag(
    group(paper, 'submission'),
    'autoSubmitOnTimeUp',
    group(wide, 'timing'),
    'autoSubmitOnEnd',
  );
  const sessionId = exam?.sessionId ? String(exam.sessionId) : null;
  return { allowBack, noGoingBack: !allowBack, oneAtATime, autoSubmitAtEnd, sessionId };
}
