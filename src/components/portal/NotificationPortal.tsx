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
      <div className="notification-loading" role="status" aria-live="polite">
        <div className="notification-spinner" aria-hidden="true" />
        <p className="notification-loading-message">{message}</p>
      </div>
    );
  }

  if (result !== 'success' && result !== 'error' && result !== 'info') return null;

  return (
    <div className="notification-bar">
      <div className={`notification-group notification-${result}`} role={result === 'error' ? 'alert' : 'status'}>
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
