import { useEffect, useRef } from 'react';
import Button from '../ui/Button';
import { useExamScreen } from './ExamContext';
import '../styles/exam/FlagPanel.css';

export const FLAG_PLACEHOLDER = "What's wrong with this question? (e.g. no correct option, unclear wording)";

/** The report form under a question's header; the field takes the focus when it opens. */
export function FlagPanel() {
  const { flag } = useExamScreen();
  const field = useRef<HTMLTextAreaElement>(null);
  useEffect(() => field.current?.focus(), []);
  const empty = flag.flagComment.trim() === '';
  return (
    <div className="flag-panel">
      <textarea
        ref={field}
        className="flag-panel-comment"
        placeholder={FLAG_PLACEHOLDER}
        aria-label="Describe the problem with this question"
        value={flag.flagComment}
        onChange={(e) => flag.setFlagComment(e.target.value)}
        rows={3}
      />
      <Button className="flag-panel-send" disabled={empty || flag.flagSending} onClick={() => void flag.submitFlag()}>
        {flag.flagSending ? 'Submitting…' : 'Submit flag'}
      </Button>
    </div>
  );
}

export default FlagPanel;
