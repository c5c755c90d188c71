import { useId } from 'react';
import { SkipForward } from 'lucide-react';
import type { AutoAdvancePromptState } from './hooks/useAutoAdvance';
import '../styles/exam/AutoAdvancePrompt.css';

/** Asks once per exam whether to keep moving on after an answer; the exam carries on meanwhile. */
export function AutoAdvancePrompt({ prompt }: { prompt: AutoAdvancePromptState }) {
  const titleId = useId();
  const textId = useId();
  return (
    <div className="auto-advance-prompt" role="dialog" aria-labelledby={titleId} aria-describedby={textId}>
      <SkipForward className="auto-advance-prompt-icon" aria-hidden="true" size={22} />
      <div className="auto-advance-prompt-content">
        <p className="auto-advance-prompt-question" id={titleId}>
          Move to the next question after you choose an answer?
        </p>
        <p className="auto-advance-prompt-text" id={textId}>
          That&apos;s what happens now. You can change it any time in Settings.
        </p>
        <div className="auto-advance-prompt-actions">
          <button type="button" className="auto-advance-prompt-yes" onClick={prompt.keepOn}>
            Yes, keep it on
          </button>
          <button type="button" className="auto-advance-prompt-no" onClick={prompt.turnOff}>
            No, turn it off
          </button>
          <button type="button" className="auto-advance-prompt-never" onClick={prompt.neverAsk}>
            Never show this again
          </button>
        </div>
      </div>
    </div>
  );
}

export default AutoAdvancePrompt;
