import NameCase from '../helpers/NameCase';
import { useAppSelector } from '../../store/hooks';
import { selectExam, selectStudent } from '../../store/selectors';
import { Calculator } from '../ui/calculator/Calculator';
import { Notes } from '../ui/notes/Notes';
import { useToolsAway } from './hooks/useToolsAway';
import '../styles/exam/ExamHeader.css';

/** The dark header: school, the tool dock (calculator and notes) and the paper's name. */
export function ExamHeader() {
  const exam = useAppSelector(selectExam);
  const school = useAppSelector(selectStudent)?.school;
  const logo = school?.branding?.logo;
  const covered = useToolsAway();
  return (
    <header className="exam-header">
      {logo ? (
        <img className="exam-header-logo" src={logo} alt="school logo" />
      ) : (
        <span className="exam-header-logo" aria-hidden="true" />
      )}
      <span className="exam-header-school">{NameCase(school?.name)}</span>
      <div className="exam-header-tools" data-dock="exam-tools">
        <Calculator covered={covered} />
        <Notes covered={covered} />
      </div>
      <div className="exam-header-paper">
        <span className="exam-header-name">{NameCase(exam?.name)}</span>
        <span className="exam-header-type">{NameCase(exam?.type)}</span>
      </div>
    </header>
  );
}

export default ExamHeader;
