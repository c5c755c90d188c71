// The connectivity prober: decides whether the computer is online by sending HEAD
// requests to two public endpoints, so that the live channel can be brought back
// when the network returns. Two consecutive failed probes mean offline; one good
// probe means online.
import { PROBE_FALLBACK_URL, PROBE_PRIMARY_URL } from '../../config';

export const ONLINE_INTERVAL_MS = 10_000;
export const HIDDEN_INTERVAL_MS = 30_000;
export const PROBE_TIMEOUT_MS = 4_000;
export const OFFLINE_AFTER_FAILURES = 2;

/**
 * One HEAD request that bypasses every cache. Any reply counts, whatever its status
 * (no-cors hides it anyway); a network error or the 4 s abort does not.
 */
export async function probeEndpoint(url: string, timeoutMs = PROBE_TIMEOUT_MS): Promise<boolean> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    await fetch(url, { method: 'HEAD', mode: 'no-cors', cache: 'no-store', signal: controller.signal });
    return true;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

export interface InternetProberOptions {
  /** Polling period while the page is visible. */
  onlineInterval?: number;
  /** Told true or false after every probe that decides, and false on the platform's offline report. */
  onStatus: (online: boolean) => void;
  primaryUrl?: string;
  fallbackUrl?: string;
}

/** Starts probing; returns the function that stops it (later results are then ignored). */
export function startInternetProber(options: InternetProberOptions): () => void {
  const interval = options.onlineInterval ?? ONLINE_INTERVAL_MS;
  const primary = options.primaryUrl ?? PROBE_PRIMARY_URL;
  const fallback = options.fallbackUrl ?? PROBE_FALLBACK_URL;
  let failures = 0;
  let probing = false;
  let stopped = false;
  let timer: ReturnType<typeof setInterval> | undefined;

  const report = (online: boolean) => {
    if (!stopped) options.onStatus(online);
  };

  const probe = async () => {
    if (probing) return; // one at a time: a request arriving meanwhile is dropped
    probing = true;
    try {
      if ((await probeEndpoint(primary)) || (await probeEndpoint(fallback))) {
        failures = 0;
        report(true);
      } else {
        failures += 1;
        if (failures >= OFFLINE_AFTER_FAILURES) report(false);
      }
    } finally {
      probing = false;
    }
  };

  const visible = () => document.visibilityState !== 'hidden';
  const poll = (ms: number, onlyWhenVisible: boolean) => {
    clearInterval(timer);
    timer = setInterval(() => {
      if (!onlyWhenVisible || visible()) void probe();
    }, ms);
  };

  const onVisibilityChange = () => {
    if (visible()) {
      void probe();
      poll(interval, true);
    } else {
      poll(HIDDEN_INTERVAL_MS, false);
    }
  };
  // The platform's online report is not trusted by itself; its offline report is.
  const onOnline = () => void probe();
  const onOffline = () => report(false);

  document.addEventListener('visibilitychange', onVisibilityChange);
  window.addEventListener('online', onOnline);
  window.addEventListener('offline', onOffline);
  void probe();
  // A page that starts hidden polls on the hidden period rather than not at all.
  if (visible()) poll(interval, true);
  else poll(HIDDEN_INTERVAL_MS, false);

  return () => {
    stopped = true;
    clearInterval(timer);
    document.removeEventListener('visibilitychange', onVisibilityChange);
    window.removeEventListener('online', onOnline);
    window.removeEventListener('offline', onOffline);
  };
}
