import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { useNavigate } from 'react-router-dom';
import '../../styles/exam/briefing/BriefingCountdown.css';

export const COUNTDOWN_FROM = 3;

/** "Get ready…" with 3, 2, 1 over the whole window, then the exam screen. */
export function BriefingCountdown() {
  const navigate = useNavigate();
  const [count, setCount] = useState(COUNTDOWN_FROM);

  useEffect(() => {
    if (count <= 0) {
      navigate('/exam');
      return;
    }
    const next = setTimeout(() => setCount((n) => n - 1), 1000);
    return () => clearTimeout(next);
  }, [count, navigate]);

  return createPortal(
    <div className="briefing-countdown" role="alertdialog" aria-live="assertive" aria-label="Get ready">
      <div key={count} className="briefing-countdown-number">
        {Math.max(count, 0)}
      </div>
      <div className="briefing-countdown-label">Get ready…</div>
    </div>,
    document.body,
  );
}

export default BriefingCountdown;
