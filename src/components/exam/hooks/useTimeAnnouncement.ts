import { useEffect, useRef, useState } from 'react';
import { pauseAnnouncement, timeAnnouncement } from '../logic/timeAnnouncement';

/**
 * The text of the countdown's polite live region: set when the count reaches a read-out moment,
 * when time is added, and when the exam is paused or resumed; otherwise it keeps its last words
 * (an unchanged region says nothing).
 */
export function useTimeAnnouncement(count: number, paused: boolean): string {
  const [said, setSaid] = useState('');
  const lastCount = useRef(count);
  const lastPaused = useRef(paused);

  useEffect(() => {
    const text = timeAnnouncement(lastCount.current, count);
    lastCount.current = count;
    if (text) setSaid(text);
  }, [count]);

  useEffect(() => {
    if (lastPaused.current === paused) return;
    lastPaused.current = paused;
    setSaid(pauseAnnouncement(paused));
  }, [paused]);

  return said;
}
