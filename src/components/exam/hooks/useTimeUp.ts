import { useEffect, useRef } from 'react';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../../store/hooks';
import { setNotification } from '../../../store/NotificationStore';
import { selectIsDirty, selectTimeIsUp } from '../../../store/selectors';
import { newNotification } from '../../helpers/newNotification';

export const TIME_UP = "Time's up!";
export const TIME_UP_SAVED = "Time's up. Your answers are saved. Press Submit to hand them in.";
export const TIME_UP_NOT_SAVED =
  "Time's up. Some of your answers have not reached the exam server yet; this computer keeps trying. Press Submit to hand them in.";

/**
 * What happens when the stored time reaches zero: save, then hand in or wait for the student.
 * The latch makes it happen once; without automatic hand-in added time clears it again.
 */
export function useTimeUp(args: {
  submitting: boolean;
  autoSubmitAtEnd: boolean;
  doSave: () => Promise<void>;
  /** The server refused a save because the time is up (it has said so in its own words). */
  wasRefusedForTime?: () => boolean;
  submitExam: () => Promise<void>;
}) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  // Whether time is up, not the time itself: the countdown's ten-second writes redraw only it.
  const timeUp = useAppSelector(selectTimeIsUp);
  const timeUpSubmittedRef = useRef(false);
  const { submitting, autoSubmitAtEnd } = args;
  const actions = useRef(args);
  actions.current = args;

  useEffect(() => {
    if (submitting) return;
    if (timeUp && !timeUpSubmittedRef.current) {
      timeUpSubmittedRef.current = true;
      const saving = actions.current.doSave();
      if (autoSubmitAtEnd) {
        // Shown first so the hand-in's own notice replaces it once it is on its way.
        dispatch(setNotification(newNotification('error', TIME_UP)));
        void actions.current.submitExam();
      } else {
        // Said only once the save has come back: "saved" only when the server took the answers.
        void saving.then(() => {
          if (actions.current.wasRefusedForTime?.()) return;
          dispatch(setNotification(newNotification('error', read(selectIsDirty) ? TIME_UP_NOT_SAVED : TIME_UP_SAVED)));
        });
      }
      return;
    }
    if (!timeUp && !autoSubmitAtEnd) timeUpSubmittedRef.current = false;
  }, [timeUp, submitting, autoSubmitAtEnd, dispatch, read]);

  return { timeUpSubmittedRef };
}
