import { useState } from 'react';
import { Navigate, useNavigate } from 'react-router-dom';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { selectExam, selectIsPractice, selectResult } from '../../store/selectors';
import type { PracticeMarking, StoredResult } from '../../store/types';
import { Button } from '../ui/Button';
import { seedPracticeExam } from '../practice/practiceExam';
import { EXAM_NOT_PUT_BACK, leavePractice, NO_ROOM_FOR_PRACTICE } from '../practice/practiceRun';
import { PracticeReviewCard } from './PracticeReviewCard';
import '../styles/result/PracticeResult.css';

export const PRACTICE_BANNER = 'Practice exam — nothing was saved';
export const REHEARSAL_TEXT =
  'This was just a rehearsal — your real exam results are graded separately and this attempt was never sent to your school.';

/** The first grade's percentage as shown, or a dash when the result has no grade. */
export function practiceScoreText(result: StoredResult): string {
  const percentage = (result as { grades?: Array<{ percentage?: number | null }> }).grades?.[0]?.percentage;
  return typeof percentage === 'number' ? `${percentage}%` : '—';
}

const reviewEntries = (result: StoredResult): PracticeMarking[] => {
  const responses = (result as { responses?: unknown }).responses;
  return Array.isArray(responses) ? responses : [];
};

/** `/practice-result`: where every practice run ends, with another run or the way back. */
export function PracticeResult() {
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const result = useAppSelector(selectResult);
  const exam = useAppSelector(selectExam);
  const practice = useAppSelector(selectIsPractice);
  const [failure, setFailure] = useState<string | null>(null);

  // Only a practice run ends here: "Exit" must never empty the records of a real exam.
  if (!practice) return <Navigate to="/dashboard" replace />;

  const generated = exam?.practiceKind === 'generated';
  const review = reviewEntries(result);

  const tryAgain = () => {
    if (generated) {
      navigate('/practice-setup', { replace: true });
      return;
    }
    try {
      // Over practice data: the backup of the real exam, taken before the first run, stays.
      seedPracticeExam(dispatch);
    } catch (error) {
      console.warn('Practice records refused:', error);
      setFailure(NO_ROOM_FOR_PRACTICE);
      return;
    }
    navigate('/exam', { replace: true });
  };

  const exit = () => {
    try {
      leavePractice(dispatch);
    } catch (error) {
      console.error('Could not put the exam back:', error);
      setFailure(EXAM_NOT_PUT_BACK);
      return;
    }
    navigate('/dashboard', { replace: true });
  };

  return (
    <main className="practice-result">
      <div className="practice-result-column">
        <div className="practice-result-banner">{PRACTICE_BANNER}</div>
        <section className="practice-result-card">
          <h1>Practice complete</h1>
          <p className="practice-result-score">{practiceScoreText(result)}</p>
          <p>{REHEARSAL_TEXT}</p>
          {failure ? (
            <p className="practice-result-failure" role="alert">
              {failure}
            </p>
          ) : null}
          <div className="practice-result-actions">
            <Button className="practice-result-button" onClick={tryAgain}>
              Try practice again
            </Button>
            <Button className="practice-result-button" onClick={exit}>
              Exit
            </Button>
          </div>
        </section>
        {review.length > 0 ? (
          <div className="practice-result-review">
            {review.map((entry, i) => (
              <PracticeReviewCard key={`${entry.id}-${i}`} entry={entry} />
            ))}
          </div>
        ) : null}
      </div>
    </main>
  );
}

export default PracticeResult;
