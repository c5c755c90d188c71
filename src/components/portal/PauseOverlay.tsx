import { useEffect, useState } from 'react';
import { useLocation } from 'react-router-dom';
import { TriangleAlert } from 'lucide-react';
import { useAppSelector } from '../../store/hooks';
import { selectPaused } from '../../store/selectors';
import { CoverLiveRegion } from './CoverLiveRegion';
import { hiddenCopyProps } from './hiddenCopy';
import '../styles/portal/PauseOverlay.css';

/** How long the overlay takes to leave once the pause ends. */
export const PAUSE_EXIT_MS = 400;

const onExamRoute = (path: string) => path.split('/').includes('exam');

/** Covers the whole window while the invigilator has paused the exam; `hiddenCopy` as for Message. */
export function PauseOverlay({ hiddenCopy }: { hiddenCopy?: boolean } = {}) {
  const paused = useAppSelector(selectPaused);
  const { pathname } = useLocation();
  const show = paused && onExamRoute(pathname);
  const [visible, setVisible] = useState(show);
  const [exiting, setExiting] = useState(false);

  useEffect(() => {
    if (show) {
      setVisible(true);
      setExiting(false);
      return undefined;
    }
    if (!visible) return undefined;
    setExiting(true);
    const timer = setTimeout(() => {
      setVisible(false);
      setExiting(false);
    }, PAUSE_EXIT_MS);
    return () => clearTimeout(timer);
    // The exit starts when `show` turns false; its own end (visible false) starts nothing.
  }, [show, visible]);

  // Drawn in the same drawing as the pause itself: a cover must be there at once.
  if (!visible && !show) return null;

  return (
    <div
      className={exiting && !show ? 'pause-overlay pause-overlay-exiting' : 'pause-overlay'}
      {...hiddenCopyProps(hiddenCopy)}
    >
      <div className="pause-overlay-card" role="alertdialog" aria-modal="true" aria-labelledby="pause-overlay-heading">
        <TriangleAlert className="pause-overlay-icon" aria-hidden="true" />
        <div>
          <h2 id="pause-overlay-heading" className="pause-overlay-heading">
            Assessment Paused
          </h2>
          <p className="pause-overlay-text">
            This assessment has been paused. Please contact your school administrator for more information.
          </p>
        </div>
        <CoverLiveRegion />
      </div>
    </div>
  );
}

export default PauseOverlay;
