import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useExamScreen } from './ExamContext';
import '../styles/exam/ExamNavBar.css';

export function ExamNavBar() {
  const { core, nav } = useExamScreen();
  const { allowBack, oneAtATime } = core.settings;
  return (
    <div className="exam-nav-bar">
      {allowBack ? (
        <button type="button" className="exam-nav-bar-button" onClick={() => nav.navigateQuestion('prev')}>
          <ChevronLeft aria-hidden="true" />
          {oneAtATime ? 'Previous' : 'Previous section'}
        </button>
      ) : (
        <span />
      )}
      <button type="button" className="exam-nav-bar-button" onClick={() => nav.navigateQuestion('next')}>
        {oneAtATime ? 'Next' : 'Next section'}
        <ChevronRight aria-hidden="true" />
      </button>
    </div>
  );
}

export default ExamNavBar;
