import { useEffect } from 'react';
import { Check, X } from 'lucide-react';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { selectNotification } from '../../store/selectors';
import { resetNotification } from '../../store/NotificationStore';
import { NOTICE_DISMISS_MS } from './noticeTimers';
import '../styles/portal/NotificationPortal.css';

/**
 * The transient notice: a full-window "working" layer for "loading", a bar at the
 * top for "success", "info" and "error"; nothing for any other kind.
 */
export function NotificationPortal() {
  const { result, message } = useAppSelector(selectNotification);
  const dispatch = useAppDispatch();

  // Keyed on the kind only: a second notice of the same kind keeps the running timer.
  useEffect(() => {
    const delay = NOTICE_DISMISS_MS[result];
    if (delay === undefined) return undefined;
    const timer = setTimeout(() => dispatch(resetNotification()), delay);
    return () => clearTimeout(timer);
  }, [result, dispatch]);

  if (result === 'loading') {
    return (
      // It blocks the whole window: a modal dialog named by its message, which is also said politely.
      <div
        className="notification-loading"
        role="dialog"
        aria-modal="true"
        aria-busy="true"
        aria-labelledby="notification-loading-message"
      >
        <div className="notification-spinner" aria-hidden="true" />
        <p id="notification-loading-message" className="notification-loading-message" role="status" aria-live="polite">
          {message}
        </p>
      </div>
    );
  }

  if (result !== 'success' && result !== 'error' && result !== 'info') return null;

  return (
    <div className="notification-bar">
      <div
        className={`notification-group notification-${result}`}
        role={result === 'error' ? 'alert' : 'status'}
        aria-live={result === 'error' ? 'assertive' : 'polite'}
      >
        <div className="notification-content">
          {result === 'success' ? <Check className="notification-check" aria-hidden="true" /> : null}
          <span className="notification-message">{message}</span>
        </div>
        <button
          type="button"
          className="notification-close"
          aria-label="Close"
          onClick={() => dispatch(resetNotification())}
        >
          <X aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}

export default NotificationPortal;
