import { useState } from 'react';
import { AlertTriangle, Timer } from 'lucide-react';
import RadioInput from '../ui/inputs/RadioInput';

// Small static pictures of the exam screen for the guide's steps. None reads the store or the
// server; the sample question's choice lives only inside the picture.

const SQUARES: Array<{ n: number; state: 'answered' | 'current' | 'unanswered' }> = [
  { n: 1, state: 'answered' },
  { n: 2, state: 'answered' },
  { n: 3, state: 'current' },
  { n: 4, state: 'unanswered' },
  { n: 5, state: 'unanswered' },
];

export function NavigationSnippet() {
  return (
    <div className="guide-snippet" aria-hidden="true">
      <div className="guide-squares">
        {SQUARES.map(({ n, state }) => (
          <span key={n} className={`guide-square guide-square-${state}`}>
            {n}
          </span>
        ))}
      </div>
      <div className="guide-mock-buttons">
        <span className="guide-mock-button">Previous</span>
        <span className="guide-mock-button">Next</span>
      </div>
    </div>
  );
}

export function SampleQuestionSnippet() {
  const [choice, setChoice] = useState<string | null>(null);
  return (
    <div className="guide-snippet guide-sample">
      <p className="guide-sample-question">Sample: What is the capital of Nigeria?</p>
      {['Abuja', 'Lagos'].map((city) => (
        <RadioInput
          key={city}
          name="guide-sample"
          id={`guide-sample-${city}`}
          value={city}
          label={city}
          checked={choice === city}
          onChange={() => setChoice(city)}
        />
      ))}
    </div>
  );
}

export function TimerSnippet() {
  return (
    <div className="guide-snippet guide-timer" aria-hidden="true">
      <span>Time left</span>
      <Timer size={18} />
      <span className="guide-timer-value">1:23:45</span>
    </div>
  );
}

export function ViolationSnippet() {
  return (
    <div className="guide-snippet guide-violation" aria-hidden="true">
      <AlertTriangle size={18} />
      <span>Security violation detected — tab switch</span>
    </div>
  );
}
