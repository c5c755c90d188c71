import { useCallback, useEffect, useRef, useState } from 'react';
import { secondsUntil } from './briefingWait';

export const WAIT_TICK_MS = 500;

/**
 * The briefing wait on the monotonic clock (`performance.now()`), so a wrong or changed system
 * date cannot stretch or skip it. Returns the whole seconds left and a function to (re)start it.
 */
export function useBriefingWait() {
  const deadline = useRef<number | null>(null);
  const [waitSecsRemaining, setWaitSecsRemaining] = useState(0);

  useEffect(() => {
    const ticker = setInterval(() => {
      if (deadline.current !== null) setWaitSecsRemaining(secondsUntil(deadline.current, performance.now()));
    }, WAIT_TICK_MS);
    return () => clearInterval(ticker);
  }, []);

  const startWait = useCallback((secs: number) => {
    const s = Math.max(0, Number.isFinite(secs) ? secs : 0);
    deadline.current = performance.now() + s * 1000;
    setWaitSecsRemaining(Math.ceil(s));
  }, []);

  return { waitSecsRemaining, startWait };
}
