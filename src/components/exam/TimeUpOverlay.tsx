import { useExamScreen } from './ExamContext';
import '../styles/exam/TimeUpOverlay.css';

/** Covers the paper once time has run out without automatic hand-in, until time is added. */
export function TimeUpOverlay() {
  const { submission } = useExamScreen();
  return (
    <div
      className="time-up-overlay"
      role="alertdialog"
      aria-modal="true"
      aria-labelledby="time-up-title"
      aria-describedby="time-up-text"
    >
      <div className="time-up-overlay-card">
        <h2 id="time-up-title">Time's up</h2>
        <p id="time-up-text">
          Your answers have been saved. You can't change them any more. Press Submit to hand them in.
        </p>
        <button
          type="button"
          className="time-up-overlay-submit"
          disabled={submission.submitting}
          onClick={submission.forceSubmit}
        >
          {submission.submitting ? 'Submitting…' : 'Submit'}
        </button>
      </div>
    </div>
  );
}

export default TimeUpOverlay;
