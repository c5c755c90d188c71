import { useEffect, useState } from 'react';
import { ONLINE_INTERVAL_MS, startInternetProber } from '../query/internetProbe';

const platformOnline = () => (typeof navigator === 'undefined' ? true : navigator.onLine !== false);

/**
 * Whether the computer is online, as the connectivity prober finds it: probes at
 * once, every `onlineInterval` ms while the page is visible and every 30 s while
 * it is hidden. Starts from the platform's own indication.
 */
export function useInternetStatus(onlineInterval: number = ONLINE_INTERVAL_MS): boolean {
  const [online, setOnline] = useState(platformOnline);

  useEffect(() => startInternetProber({ onlineInterval, onStatus: setOnline }), [onlineInterval]);

  return online;
}

export default useInternetStatus;
