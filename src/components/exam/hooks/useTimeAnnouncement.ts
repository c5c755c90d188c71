import { useEffect, useRef, useState } from 'react';
import { NO_ANNOUNCEMENT, type Announcement } from '../../portal/screenAnnouncement';
import { pauseAnnouncement, timeAnnouncement } from '../logic/timeAnnouncement';

/**
 * What the countdown reads out: set when the count reaches a read-out moment, when time is
 * added, and when the exam is paused or resumed; otherwise it keeps its last words (an unchanged
 * region says nothing). `count` rises with every announcement, repeated words included.
 */
export function useTimeAnnouncement(count: number, paused: boolean): Announcement {
  const [said, setSaid] = useState(NO_ANNOUNCEMENT);
  const lastCount = useRef(count);
  const lastPaused = useRef(paused);
  const say = (text: string) => setSaid((last) => ({ text, count: last.count + 1 }));

  useEffect(() => {
    const text = timeAnnouncement(lastCount.current, count);
    lastCount.current = count;
    if (text) say(text);
  }, [count]);

  useEffect(() => {
    if (lastPaused.current === paused) return;
    lastPaused.current = paused;
    say(pauseAnnouncement(paused));
  }, [paused]);

  return said;
}
