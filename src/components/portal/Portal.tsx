import { createPortal } from 'react-dom';
import { NotificationPortal } from './NotificationPortal';
import { Message } from './Message';
import { PauseOverlay } from './PauseOverlay';
import { layerRoot } from './layerRoot';

/**
 * The layers a screen includes: the notice and the status dialog (without handlers)
 * in the skeleton's `notification` element, the pause overlay in `overlay`.
 */
export function Portal() {
  return (
    <>
      {createPortal(
        <>
          <NotificationPortal />
          <Message />
        </>,
        layerRoot('notification'),
      )}
      {createPortal(<PauseOverlay />, layerRoot('overlay'))}
    </>
  );
}

export default Portal;
