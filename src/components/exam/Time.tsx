import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { Timer } from 'lucide-react';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { setTimeLeft } from '../../store/ExamStore';
import { selectPaused, selectTimeLeft } from '../../store/selectors';
import { formatTimeLeft, isLittleTimeLeft } from './logic/labels';
import '../styles/exam/Time.css';

export const PERSIST_EVERY_SECS = 10;

interface TimeProps {
  /** True while a real exam's hand-in is on its way: the count holds still. */
  stopped?: boolean;
  className?: string;
  style?: CSSProperties;
}

const whole = (value: unknown) => Math.max(0, Math.floor(Number(value) || 0));

/**
 * The countdown. Its live count is seeded once from the store; the store's `time` is its
 * persisted shadow, written at every multiple of ten seconds and at zero. A rise of the
 * store's time (added time) is added to the live count; a store time of zero ends the count.
 * Its warning colour follows the store's time too, so the ten-second writes redraw only this.
 */
export function Time({ stopped = false, className = '', style }: TimeProps) {
  const dispatch = useAppDispatch();
  const storeTime = useAppSelector(selectTimeLeft);
  const paused = useAppSelector(selectPaused);
  const [count, setCount] = useState(() => whole(storeTime));
  const lastKnownGlobalTimeRef = useRef(whole(storeTime));

  useEffect(() => {
    const value = whole(storeTime);
    if (value > lastKnownGlobalTimeRef.current) {
      const added = value - lastKnownGlobalTimeRef.current;
      setCount((c) => Math.max(0, c) + added);
    } else if (value === 0) {
      // The time was ended from outside (the server's clock): the count stops there too.
      setCount(0);
    }
    lastKnownGlobalTimeRef.current = value;
  }, [storeTime]);

  useEffect(() => {
    if (paused || stopped) return;
    // At zero the ticker keeps running idle, so time added later is counted down again.
    const id = setInterval(() => setCount((c) => (c <= 0 ? 0 : c - 1)), 1000);
    return () => clearInterval(id);
  }, [paused, stopped]);

  useEffect(() => {
    if (count % PERSIST_EVERY_SECS === 0) dispatch(setTimeLeft(count));
  }, [count, dispatch]);

  return (
    <div className={`time ${className}`} style={style} role="timer" aria-live="off">
      <span className="time-label">Time left</span>
      <Timer className="time-icon" aria-hidden="true" />
      <span className={`time-value${isLittleTimeLeft(storeTime) ? ' time-little' : ''}`}>{formatTimeLeft(count)}</span>
    </div>
  );
}

export default Time;
