import NameCase from '../helpers/NameCase';
import { useAppSelector } from '../../store/hooks';
import { selectIsPractice, selectStudent } from '../../store/selectors';
import { useExamScreen } from './ExamContext';
import QuestionGrid from './QuestionGrid';
import Time from './Time';
import '../styles/exam/ExamSidebar.css';

/** Student strip, countdown, question grid and the Submit button. */
export function ExamSidebar() {
  const { submission } = useExamScreen();
  const student = useAppSelector(selectStudent);
  const practice = useAppSelector(selectIsPractice);
  const realExamSending = submission.submitting && !practice;
  return (
    <aside className="exam-sidebar">
      <div className="exam-sidebar-student">
        {student?.image ? (
          <img className="exam-sidebar-photo" src={student.image} alt="student pic" />
        ) : (
          <span className="exam-sidebar-photo" aria-hidden="true" />
        )}
        <span className="exam-sidebar-name">{NameCase(`${student?.firstName ?? ''} ${student?.lastName ?? ''}`)}</span>
      </div>
      <Time stopped={realExamSending} className="exam-sidebar-time" />
      <QuestionGrid />
      <button
        type="button"
        className="exam-sidebar-submit"
        disabled={submission.submitting}
        onClick={submission.submitHandler}
      >
        {submission.submitting ? 'Submitting…' : 'Submit'}
      </button>
    </aside>
  );
}

export default ExamSidebar;
