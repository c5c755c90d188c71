import { NameCase } from '../helpers/NameCase';
import Button from '../ui/Button';
import { attemptBadge, startButtonLabel, type AttemptState } from './attempts';
import type { PaperTypeLine } from './examInfo';
import '../styles/dashboard/ExamActionRow.css';

interface Props {
  types: PaperTypeLine[];
  type: string | null;
  onChoose: (typeId: string | null) => void;
  checking: boolean;
  hasSession: boolean;
  attempts: AttemptState;
  reason: string | null;
  onStart: () => void;
}

/** The paper-type choice, the attempt badge and Start; or only the reason the student cannot sit. */
export function ExamActionRow({ types, type, onChoose, checking, hasSession, attempts, reason, onStart }: Props) {
  if (reason) {
    return (
      <section className="exam-action-row exam-action-row-blocked">
        <p className="exam-action-reason" role="alert">
          {reason}
        </p>
      </section>
    );
  }
  const badge = type && !checking && hasSession ? attemptBadge(attempts) : null;
  const disabled = checking || attempts.exhausted;
  return (
    <section className="exam-action-row">
      <select
        className="exam-action-select"
        aria-label="Exam type"
        value={type ?? ''}
        onChange={(event) => onChoose(event.target.value || null)}
      >
        <option value="">Select Exam Type</option>
        {types.map((t) => (
          <option key={t.id} value={t.id}>
            {NameCase(t.type)}
          </option>
        ))}
      </select>
      <div className="exam-action-go">
        {badge ? <span className={`exam-action-badge exam-action-badge-${badge.kind}`}>{badge.text}</span> : null}
        <Button
          className={attempts.exhausted ? 'exam-action-start exam-action-start-exhausted' : 'exam-action-start'}
          disabled={disabled}
          onClick={onStart}
        >
          {startButtonLabel(checking, attempts)}
        </Button>
      </div>
    </section>
  );
}

export default ExamActionRow;
