import { useEffect } from 'react';
import type { HostWindow } from '../../../host/hostWindow';
import { useAppDispatch } from '../../../store/hooks';
import { setNotification } from '../../../store/NotificationStore';
import { newNotification } from '../../helpers/newNotification';
import { createLeaveTracker } from './leaveTracker';
import type { RecordViolation } from './recordViolation';
import type { ViolationType } from './securitySettings';

/** Shown when the window manager's close (Alt+F4, the title bar) is refused during a paper. */
export const CLOSE_HELD_NOTICE =
  'Your paper is still running, so ZAMA CBT stays open. Hand your paper in with Submit before you close it.';

/**
 * Leaving the exam window while the screen is shown: one violation of `hiddenType` per leave
 * (none when it is null), whether the host saw its window lose the keyboard, the page was hidden,
 * or both. Inside the host the paper is also announced as running, so the window manager's close
 * is held; such a close request counts as a leave and the student is told the paper still runs.
 */
export function useLeaveWatch(hiddenType: ViolationType | null, recordViolation: RecordViolation, host: HostWindow) {
  const dispatch = useAppDispatch();

  // The paper runs while this screen is shown: the host holds the window manager's close meanwhile.
  useEffect(() => {
    if (!host.available()) return undefined;
    const announce = (running: boolean) =>
      host.setPaperRunning(running).catch((error: unknown) => {
        console.warn('paper-running error:', error instanceof Error ? error.message : error);
      });
    void announce(true);
    return () => void announce(false);
  }, [host]);

  useEffect(() => {
    const tracker = createLeaveTracker(() => {
      if (hiddenType) void recordViolation(hiddenType);
    });
    const onVisibility = () => tracker.pageVisible(document.visibilityState !== 'hidden');
    document.addEventListener('visibilitychange', onVisibility);
    if (!host.available()) return () => document.removeEventListener('visibilitychange', onVisibility);

    // The window may already have lost the keyboard when the screen opens (during the countdown).
    let heard = false;
    const stopFocus = host.onFocusChange((focused) => {
      heard = true;
      tracker.windowFocus(focused);
    });
    let live = true;
    host.isFocused().then(
      (focused) => {
        if (live && !heard) tracker.windowFocus(focused);
      },
      () => undefined,
    );
    const stopClose = host.onCloseHeld(() => {
      // Asking to close the window is leaving the paper, though the window stays.
      if (hiddenType) void recordViolation(hiddenType);
      dispatch(setNotification(newNotification('error', CLOSE_HELD_NOTICE)));
    });
    return () => {
      live = false;
      document.removeEventListener('visibilitychange', onVisibility);
      stopFocus();
      stopClose();
    };
  }, [hiddenType, recordViolation, host, dispatch]);
}
