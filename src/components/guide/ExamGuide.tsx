import { useEffect, useId, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import Button from '../ui/Button';
import { makeOthersInert } from '../portal/modalLayer';
import { GUIDE_STEPS } from './guideSteps';
import '../styles/guide/ExamGuide.css';

interface ExamGuideProps {
  /** Closes the guide; whoever shows it decides what else dismissing means. */
  onDismiss: () => void;
}

/**
 * The five-step walk through the exam screen, over the whole window. "Skip", "Got it" and "Try a
 * practice exam" are the only ways out: no close cross, no key.
 */
export function ExamGuide({ onDismiss }: ExamGuideProps) {
  const [step, setStep] = useState(0);
  const navigate = useNavigate();
  const titleId = useId();
  const bodyId = useId();
  const cardRef = useRef<HTMLDivElement>(null);
  const last = step === GUIDE_STEPS.length - 1;
  const { title, body, Illustration } = GUIDE_STEPS[step];

  // Modal over the screen: nothing behind it can be reached, and the focus goes back where it was.
  const layerRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const before = document.activeElement;
    const undo = layerRef.current ? makeOthersInert(layerRef.current) : () => undefined;
    return () => {
      undo();
      if (before instanceof HTMLElement && before.isConnected) before.focus();
    };
  }, []);
  // Each step starts reading from the card.
  useEffect(() => cardRef.current?.focus(), [step]);

  const tryPractice = () => {
    onDismiss();
    navigate('/practice');
  };

  return (
    <div className="exam-guide" ref={layerRef}>
      <div
        className="exam-guide-card"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={bodyId}
        tabIndex={-1}
        ref={cardRef}
      >
        <h2 className="exam-guide-title" id={titleId}>
          {title}
        </h2>
        <div className="exam-guide-dots" aria-label={`Step ${step + 1} of ${GUIDE_STEPS.length}`} role="img">
          {GUIDE_STEPS.map((s, i) => (
            <span key={s.title} className={i === step ? 'exam-guide-dot exam-guide-dot-current' : 'exam-guide-dot'} />
          ))}
        </div>
        <p className="exam-guide-body" id={bodyId}>
          {body}
        </p>
        {Illustration ? <Illustration /> : null}
        {last ? (
          <button type="button" className="exam-guide-practice" onClick={tryPractice}>
            Try a practice exam
          </button>
        ) : null}
        <div className="exam-guide-footer">
          <button type="button" className="exam-guide-skip" onClick={onDismiss}>
            Skip
          </button>
          <div className="exam-guide-steps">
            {step > 0 ? (
              <Button className="exam-guide-button" onClick={() => setStep(step - 1)}>
                Back
              </Button>
            ) : null}
            {last ? (
              <Button className="exam-guide-button" onClick={onDismiss}>
                Got it
              </Button>
            ) : (
              <Button className="exam-guide-button" onClick={() => setStep(step + 1)}>
                Next
              </Button>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}

export default ExamGuide;
