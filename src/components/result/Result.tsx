import { Navigate } from 'react-router-dom';
import { StudentDetails } from '../student/StudentDetails';
import { useBackNavigationLock } from '../hooks/useBackNavigationLock';
import { useAppSelector } from '../../store/hooks';
import { selectExam, selectResult } from '../../store/selectors';
import { ResultReview } from './ResultReview';
import { ResultTable } from './ResultTable';
import { gradeList, showScoreFor } from './gradeMath';
import '../styles/result/Result.css';

export const PERFORMANCE_TEXT = 'You have successfully completed your exam. This is how you performed.';
export const SUBMITTED_TEXT =
  'Your response has been submitted successfully. For details on your performance, kindly reach out to your school administrator.';

/** What the hand-in returned: grades (or a confirmation) and the question review. */
export function Result() {
  const result = useAppSelector(selectResult);
  const exam = useAppSelector(selectExam);
  useBackNavigationLock();

  if (gradeList(result) === null) return <Navigate to="/dashboard" replace />;

  const showScore = showScoreFor(exam);
  const review = (result as { review?: unknown }).review;
  const items = Array.isArray(review) ? review : [];
  return (
    <div className="result">
      <StudentDetails />
      <main className="result-area">
        <div className="result-column">
          <p className="result-message">{showScore ? PERFORMANCE_TEXT : SUBMITTED_TEXT}</p>
          {showScore ? <ResultTable /> : null}
          {items.length > 0 ? <ResultReview items={items} /> : null}
        </div>
      </main>
    </div>
  );
}

export default Result;
