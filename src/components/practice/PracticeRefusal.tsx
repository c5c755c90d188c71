import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router-dom';

/** Why practice could not start, with the one way on: back to the dashboard. */
export function PracticeRefusal({ message }: { message: string }) {
  const navigate = useNavigate();
  const back = useRef<HTMLButtonElement>(null);
  useEffect(() => back.current?.focus(), []);
  return (
    <div className="practice-refusal">
      <p role="alert">{message}</p>
      <button
        ref={back}
        type="button"
        className="practice-link-button"
        onClick={() => navigate('/dashboard', { replace: true })}
      >
        Back to dashboard
      </button>
    </div>
  );
}

export default PracticeRefusal;
