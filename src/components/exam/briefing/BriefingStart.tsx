import type { BriefingDisplaySettings } from './briefingSettings';

interface Props {
  settings: BriefingDisplaySettings;
  confirmedRules: boolean;
  onConfirm: (checked: boolean) => void;
  waitSecsRemaining: number;
  beginning: boolean;
  usable: boolean;
  onBegin: () => void;
}

export function beginLabel(waitSecsRemaining: number, beginning: boolean): string {
  if (waitSecsRemaining > 0) return `Please wait ${waitSecsRemaining}s…`;
  if (beginning) return 'Starting…';
  return 'Begin Exam';
}

/** General advice, the confirmation box and the Begin button. */
export function BriefingStart({
  settings,
  confirmedRules,
  onConfirm,
  waitSecsRemaining,
  beginning,
  usable,
  onBegin,
}: Props) {
  const { noGoingBack, wholeSection, autoSubmit } = settings;
  return (
    <div className="briefing-column">
      <section className="briefing-section">
        <h2 className="briefing-section-title">Before you begin</h2>
        <ul className="briefing-advice">
          <li>Ensure you have a stable internet connection.</li>
          <li>Find a quiet place where you will not be disturbed.</li>
          <li>Have your calculator ready if needed.</li>
          <li>
            Once you click <strong>Begin Exam</strong> the timer starts immediately.
          </li>
          {noGoingBack ? (
            <li>
              You cannot revisit previous {wholeSection ? 'sections' : 'questions'} — answer carefully before moving on.
            </li>
          ) : null}
          {wholeSection ? (
            <li>
              All the questions in a section are shown on one page. Use <strong>Next section</strong> to move on.
            </li>
          ) : null}
          <li>
            {autoSubmit
              ? 'When the time runs out, your exam is handed in for you.'
              : "When the time runs out, your answers are saved and you press Submit to hand them in. You can't change them after that."}
          </li>
        </ul>
      </section>
      <label className="briefing-confirm">
        <input type="checkbox" checked={confirmedRules} onChange={(e) => onConfirm(e.target.checked)} />
        <span>I have read and understood the rules and instructions. I am ready to begin.</span>
      </label>
      <button type="button" className="briefing-begin" disabled={!usable} onClick={onBegin}>
        {beginLabel(waitSecsRemaining, beginning)}
      </button>
      <p className="briefing-begin-note">The timer starts the moment you click Begin Exam.</p>
    </div>
  );
}

export default BriefingStart;
