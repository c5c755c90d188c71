// What the results history receives from the server: one row per handed-in paper, and one paper
// with its grades and review. Dates are texts the page parses; anything may be null.
import type { GradeEntry, ReviewEntry } from '../../store/types';

/** One handed-in paper in the list. */
export interface ResultSummary {
  sessionId: string;
  examName?: string | null;
  paperName?: string | null;
  submittedAt?: string | null;
  released?: boolean | null;
  releasesOn?: string | null;
  /** Null when the school has not released it or does not show scores. */
  percentage?: number | null;
}

/** One paper opened: the row's fields, the paper's own grading flags, grades and review. */
export interface PaperResult extends Omit<ResultSummary, 'percentage'> {
  showScore?: boolean | null;
  showCorrectAnswers?: boolean | null;
  grades?: GradeEntry[] | null;
  review?: ReviewEntry[] | null;
}
