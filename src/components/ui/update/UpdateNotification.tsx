import { Download, RefreshCw, X } from 'lucide-react';
import { useLocation } from 'react-router-dom';
import { useAppUpdater } from '../../hooks/useAppUpdater';
import type { UpdaterHost } from '../../../host/updater';
import '../../styles/ui/update/UpdateNotification.css';

/** The route of a running paper: the notice waits until the student leaves it. */
const EXAM_PATH = '/exam';

export interface UpdateNotificationProps {
  host?: UpdaterHost;
}

/** The update notice in the bottom-right corner: offer, download progress, restart. */
export function UpdateNotification({ host }: UpdateNotificationProps) {
  const { status, update, progress, startUpdate, dismiss, restartNow } = useAppUpdater(host);
  const { pathname } = useLocation();

  // A download and a restart in the middle of a paper help nobody; the state carries on and
  // the notice shows again once the exam screen is left.
  if (status === 'idle' || !update || pathname === EXAM_PATH) return null;

  const ready = status === 'ready';
  return (
    <div className="update-notification" role="status" aria-live="polite">
      <div className="update-notification-header">
        <Download size={16} color="var(--primary)" aria-hidden="true" />
        <span className="update-notification-title">
          {ready ? 'Update ready' : `Update v${update.version} available`}
        </span>
        {status === 'available' && (
          <button type="button" className="update-notification-close" aria-label="Dismiss" onClick={dismiss}>
            <X size={14} aria-hidden="true" />
          </button>
        )}
      </div>
      {status === 'available' && update.body && <div className="update-notification-notes">{update.body}</div>}
      {status === 'downloading' && (
        <div
          className="update-notification-track"
          role="progressbar"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={progress}
        >
          <div className="update-notification-fill" style={{ width: `${progress}%` }} />
        </div>
      )}
      <div className="update-notification-actions">
        {status === 'available' && (
          <>
            <button type="button" className="update-notification-later" onClick={dismiss}>
              Later
            </button>
            <button type="button" className="update-notification-primary" onClick={() => void startUpdate()}>
              Update Now
            </button>
          </>
        )}
        {status === 'downloading' && <span className="update-notification-percent">{progress}%</span>}
        {ready && (
          <button type="button" className="update-notification-primary" onClick={restartNow}>
            <RefreshCw size={14} aria-hidden="true" />
            Restart Now
          </button>
        )}
      </div>
    </div>
  );
}

export default UpdateNotification;
