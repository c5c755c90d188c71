import { NameCase } from '../helpers/NameCase';
import { useAppSelector } from '../../store/hooks';
import { selectExam, selectResult } from '../../store/selectors';
import type { StoredResult } from '../../store/types';
import {
  barWidth,
  GRADE_COLOURS,
  gradeList,
  letterGrade,
  overallPercentage,
  percentagesWithheld,
  resultFooterText,
  showCorrectAnswersFor,
} from './gradeMath';
import '../styles/result/ResultTable.css';

export const NO_RESULT_TEXT = 'No result data available. Please contact your school administrator.';
export const WITHHELD_TEXT =
  'Your exam has been submitted successfully. Results will be released by your school administrator.';

function GradeBadge({ percentage }: { percentage: number }) {
  const grade = letterGrade(percentage);
  return (
    <span className="result-table-badge" style={{ background: GRADE_COLOURS[grade] }} aria-label={`Grade ${grade}`}>
      {grade}
    </span>
  );
}

function PercentBar({ percentage }: { percentage: number }) {
  return (
    <div className="result-table-bar" role="presentation">
      <div className="result-table-bar-fill" style={{ width: `${barWidth(percentage)}%` }} />
    </div>
  );
}

const shown = (v: unknown) => (v === null || v === undefined ? '—' : String(v));
const percentText = (p: number) => `${Number(p.toFixed(2))}%`;

interface Props {
  result?: StoredResult;
  showCorrectAnswers?: boolean;
}

/** The per-subject grades with the overall score and letter grade. */
export function ResultTable({ result: given, showCorrectAnswers }: Props) {
  const stored = useAppSelector(selectResult);
  const exam = useAppSelector(selectExam);
  const result = given ?? stored;
  const grades = gradeList(result) ?? [];

  if (grades.length === 0) return <p className="result-message">{NO_RESULT_TEXT}</p>;
  if (percentagesWithheld(grades)) return <p className="result-message">{WITHHELD_TEXT}</p>;

  const overall = overallPercentage(grades);
  const review = (result as { review?: unknown })?.review;
  const footer = resultFooterText(
    grades,
    Array.isArray(review) && review.length > 0,
    showCorrectAnswersFor(exam, showCorrectAnswers),
  );

  return (
    <div className="result-table">
      <div className="result-table-summary">
        <div className="result-table-overall">
          {overall}
          <span className="result-table-overall-sign">%</span>
        </div>
        <div className="result-table-overall-label">Overall Score</div>
        <GradeBadge percentage={overall} />
        <PercentBar percentage={overall} />
      </div>
      <div className="result-table-scroll">
        <table className="result-table-grid">
          <thead>
            <tr>
              <th>Subject</th>
              <th>Questions</th>
              <th>Points</th>
              <th>Score</th>
              <th>Grade</th>
            </tr>
          </thead>
          <tbody>
            {grades.map((g, i) => {
              const p = typeof g.percentage === 'number' ? g.percentage : 0;
              return (
                <tr key={g.id ?? i}>
                  <td>{g.subject?.name ? NameCase(g.subject.name) : 'Unknown'}</td>
                  <td>{shown(g.totalQuestions)}</td>
                  <td>{shown(g.totalPoints)}</td>
                  <td>
                    <div>{percentText(p)}</div>
                    <PercentBar percentage={p} />
                  </td>
                  <td>
                    <GradeBadge percentage={p} />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      {footer ? <p className="result-table-footer">{footer}</p> : null}
    </div>
  );
}

export default ResultTable;
