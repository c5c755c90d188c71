import type { ExamRecord, StoredResult } from '../../store/types';

export interface GradeRecord {
  id?: string;
  attempts?: number | null;
  subject?: { name?: string | null } | null;
  percentage?: number | null;
  totalPoints?: number | null;
  totalQuestions?: number | null;
}

export type LetterGrade = 'A' | 'B' | 'C' | 'D' | 'F';

export const GRADE_COLOURS: Record<LetterGrade, string> = {
  A: '#16a34a',
  B: '#2563eb',
  C: '#d97706',
  D: '#ea580c',
  F: '#dc2626',
};

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** The result's grades as a list: a single record counts as a list of one; none gives null. */
export function gradeList(result: StoredResult | null | undefined): GradeRecord[] | null {
  const grades = (result as { grades?: unknown } | null | undefined)?.grades;
  if (grades === null || grades === undefined) return null;
  return Array.isArray(grades) ? grades : [grades as GradeRecord];
}

/** True when the server withheld every percentage (hidden by the exam, or not yet released). */
export function percentagesWithheld(grades: readonly GradeRecord[]): boolean {
  return grades.every((g) => g.percentage === null || g.percentage === undefined);
}

/** Points-weighted percentage over all grades, whole number with halves upward; 0 when there are no points. */
export function overallPercentage(grades: readonly GradeRecord[]): number {
  let scored = 0;
  let points = 0;
  for (const g of grades) {
    scored += (num(g.percentage) / 100) * num(g.totalPoints);
    points += num(g.totalPoints);
  }
  if (points === 0) return 0;
  // Trim float noise (62.49999…) before rounding so halves really go up.
  return Math.round(Number(((scored / points) * 100).toFixed(9)));
}

export function letterGrade(p: number): LetterGrade {
  if (p >= 70) return 'A';
  if (p >= 60) return 'B';
  if (p >= 50) return 'C';
  if (p >= 45) return 'D';
  return 'F';
}

/** Width of a percentage bar, 0..100. */
export function barWidth(p: number): number {
  return Math.min(100, Math.max(0, num(p)));
}

/** Scores are shown unless the exam's grading settings say exactly false. */
export function showScoreFor(exam: ExamRecord | null | undefined): boolean {
  return exam?.settings?.grading?.showScore !== false;
}

/** The caller's value when given, else the exam's grading setting, else false. */
export function showCorrectAnswersFor(exam: ExamRecord | null | undefined, given?: boolean | null): boolean {
  if (given !== undefined && given !== null) return Boolean(given);
  return Boolean(exam?.settings?.grading?.showCorrectAnswers);
}

/** The line under the table, or null when the first grade carries no attempt number. */
export function resultFooterText(
  grades: readonly GradeRecord[],
  hasReview: boolean,
  showCorrectAnswers: boolean,
): string | null {
  const attempts = grades[0]?.attempts;
  if (attempts === null || attempts === undefined) return null;
  const tail = hasReview
    ? 'Your answers are listed below.'
    : showCorrectAnswers
      ? 'Your detailed answers are available from your school.'
      : 'Contact your school for a detailed breakdown.';
  return `Attempt ${attempts} · ${tail}`;
}
