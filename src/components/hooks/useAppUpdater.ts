import { useCallback, useEffect, useRef, useState } from 'react';
import { hostUpdater, type DownloadEvent, type Update, type UpdaterHost } from '../../host/updater';

/** Time between update checks. */
export const RECHECK_INTERVAL_MS = 6 * 60 * 60 * 1000;

export type UpdateStatus = 'idle' | 'available' | 'downloading' | 'ready';

export interface AppUpdater {
  status: UpdateStatus;
  update: Update | null;
  progress: number;
  startUpdate: () => Promise<void>;
  dismiss: () => void;
  restartNow: () => void;
}

/**
 * Checks for a newer release at mount and every six hours (only inside the host), and drives
 * its download, installation and the restart. A version already offered in this page's life
 * (started or dismissed) is not offered again.
 */
export function useAppUpdater(host: UpdaterHost = hostUpdater): AppUpdater {
  const [status, setStatus] = useState<UpdateStatus>('idle');
  const [update, setUpdate] = useState<Update | null>(null);
  const [progress, setProgress] = useState(0);
  const handledVersion = useRef<string | null>(null);
  // Each offer and each download gets a number; answers for an older one change nothing.
  const attempt = useRef(0);

  useEffect(() => {
    if (!host.available()) return;
    let active = true;
    const check = () => {
      host.check().then(
        (found) => {
          if (!active || !found || found.version === handledVersion.current) return;
          handledVersion.current = found.version;
          attempt.current += 1;
          setUpdate(found);
          setProgress(0);
          setStatus('available');
        },
        (error: unknown) => {
          if (active) console.error('Update check failed:', error);
        },
      );
    };
    check();
    const timer = setInterval(check, RECHECK_INTERVAL_MS);
    return () => {
      active = false;
      attempt.current += 1;
      clearInterval(timer);
    };
  }, [host]);

  const startUpdate = useCallback(async () => {
    if (!update) return;
    const mine = ++attempt.current;
    let downloaded = 0;
    let total = 0;
    setProgress(0);
    setStatus('downloading');
    const onEvent = (e: DownloadEvent) => {
      if (attempt.current !== mine) return;
      if (e.event === 'Started') {
        total = e.data?.contentLength ?? 0;
      } else if (e.event === 'Progress') {
        downloaded += e.data.chunkLength;
        if (total > 0) setProgress(Math.min(100, Math.round((downloaded / total) * 100)));
      } else if (e.event === 'Finished') {
        setProgress(100);
      }
    };
    try {
      await host.downloadAndInstall(update, onEvent);
      if (attempt.current === mine) setStatus('ready');
    } catch (error) {
      console.error('Update download/install failed:', error);
      if (attempt.current !== mine) return;
      setProgress(0);
      setStatus('available');
    }
  }, [host, update]);

  const dismiss = useCallback(() => setStatus('idle'), []);

  const restartNow = useCallback(() => {
    host.restart().catch((error: unknown) => console.error('Update restart failed:', error));
  }, [host]);

  return { status, update, progress, startUpdate, dismiss, restartNow };
}

export default useAppUpdater;
