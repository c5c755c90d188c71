import { createPortal } from 'react-dom';
import { NotificationPortal } from './NotificationPortal';
import { Message } from './Message';
import { PauseOverlay } from './PauseOverlay';
import { layerRoot } from './layerRoot';

interface PortalProps {
  /**
   * The screen draws its own status dialog and pause overlay (with their handlers) above these
   * copies: the copies then stay drawn but are hidden from assistive technology and the keyboard,
   * so only the working dialog is met.
   */
  screenDrawsOwn?: boolean;
}

/**
 * The layers a screen includes: the notice and the status dialog (without handlers)
 * in the skeleton's `notification` element, the pause overlay in `overlay`.
 */
export function Portal({ screenDrawsOwn = false }: PortalProps) {
  return (
    <>
      {createPortal(
        <>
          <NotificationPortal />
          <Message hiddenCopy={screenDrawsOwn} />
        </>,
        layerRoot('notification'),
      )}
      {createPortal(<PauseOverlay hiddenCopy={screenDrawsOwn} />, layerRoot('overlay'))}
    </>
  );
}

export default Portal;
