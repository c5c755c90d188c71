import { useAppSelector } from '../../store/hooks';
import { selectIsDirty } from '../../store/selectors';
import { CoverLiveRegion } from '../portal/CoverLiveRegion';
import { useExamScreen } from './ExamContext';
import '../styles/exam/ExamCover.css';
import '../styles/exam/TimeUpOverlay.css';

/** Covers the paper once time has run out without automatic hand-in, until time is added. */
export function TimeUpOverlay() {
  const { submission, sync } = useExamScreen();
  // True to what the server holds: "saved" only once it has taken every answer.
  const unsaved = useAppSelector(selectIsDirty);
  return (
    <div
      className="exam-cover time-up-overlay"
      role="alertdialog"
      aria-modal="true"
      aria-labelledby="time-up-title"
      aria-describedby="time-up-text"
    >
      <div className="exam-cover-card time-up-overlay-card">
        <h2 id="time-up-title">Time's up</h2>
        <p id="time-up-text">
          {unsaved && sync.refusedForTime
            ? 'The exam server did not take your last answers because they reached it after your time ran out. Press Submit to hand in your paper.'
            : unsaved
              ? "Some of your answers have not reached the exam server yet; this computer keeps trying to send them. You can't change them any more. Press Submit to hand them in."
              : "Your answers have been saved. You can't change them any more. Press Submit to hand them in."}
        </p>
        <button
          type="button"
          className="time-up-overlay-submit"
          disabled={submission.submitting}
          onClick={submission.forceSubmit}
        >
          {submission.submitting ? 'Submitting…' : 'Submit'}
        </button>
        <CoverLiveRegion />
      </div>
    </div>
  );
}

export default TimeUpOverlay;
