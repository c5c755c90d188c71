import type { MouseEventHandler } from 'react';
import { useAppSelector } from '../../store/hooks';
import { selectStatus } from '../../store/selectors';
import { Button } from '../ui/Button';
import { SentenceCase } from '../helpers/SentenceCase';
import { CoverLiveRegion } from './CoverLiveRegion';
import { hiddenCopyProps } from './hiddenCopy';
import '../styles/portal/Message.css';

export interface MessageProps {
  retry?: MouseEventHandler<HTMLButtonElement>;
  cancel?: MouseEventHandler<HTMLButtonElement>;
  /** Seconds until the next automatic retry, for the fall-back text. */
  retryTime?: number;
  /** A copy under the screen's own dialog: drawn, but hidden from assistive technology and keys. */
  hiddenCopy?: boolean;
}

/** The label of the dialog's main button for a status kind and the count of setStatus calls so far. */
export function primaryLabel(type: string, retries: number): string {
  if (type === 'warning') return 'Submit';
  return retries <= 3 ? 'Retry now' : 'Retry';
}

/** The fall-back text of a hand-in failure; the layer group's copy has no countdown to show. */
function retryNotice(retryTime: number | undefined): string {
  if (retryTime === undefined || retryTime === null) return 'Could not submit response. Retrying shortly';
  return `Could not submit response. Retrying in ${retryTime} secs`;
}

/** The blocking status dialog: a hand-in confirmation ("warning") or a hand-in failure with its retry. */
export function Message({ retry, cancel, retryTime, hiddenCopy }: MessageProps) {
  const { message, type, notify, retries } = useAppSelector(selectStatus);
  if (!notify) return null;

  const text = message ? SentenceCase(message) : retryNotice(retryTime);

  return (
    <div className="message-layer" {...hiddenCopyProps(hiddenCopy)}>
      <div className="message-card" role="alertdialog" aria-modal="true" aria-label={text}>
        <p className="message-text">{text}</p>
        <div className="message-buttons">
          <Button className="message-primary" onClick={retry}>
            {primaryLabel(type, retries)}
          </Button>
          {type === 'warning' ? (
            <Button className="message-cancel" onClick={cancel}>
              Cancel
            </Button>
          ) : null}
        </div>
        <CoverLiveRegion />
      </div>
    </div>
  );
}

export default Message;
