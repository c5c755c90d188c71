import { useCallback, useRef, useState, type MutableRefObject } from 'react';
import { useNavigate } from 'react-router-dom';
import { newNotification } from '../../helpers/newNotification';
import { useAppDispatch, useStoreReader } from '../../../store/hooks';
import { clearResult, setExam } from '../../../store/ExamStore';
import { setNotification } from '../../../store/NotificationStore';
import { selectExam } from '../../../store/selectors';
import type { BriefingApi } from './briefingApi';
import { briefingWaitFromRefusal } from './briefingWait';
import { sessionFigures, timeLeftSecs } from './timeLeft';
import { isSignInExpired } from '../../student/signIn/signInExpired';

export const NO_SESSION_FOUND_MESSAGE = 'No exam session found. Please start the exam again.';
export const BEGIN_FAILED_MESSAGE = 'Could not begin exam';

/**
 * Moves the session to active. On success the exam record takes the server's current time
 * (extra time granted while the student read is picked up) and `onBegun` starts the countdown.
 * A refusal because the briefing wait has not run out restarts the wait, without a notice.
 */
export function useBeginExam(
  api: BriefingApi,
  onScreen: MutableRefObject<boolean>,
  startWait: (secs: number) => void,
  onBegun: () => void,
) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const navigate = useNavigate();
  const [beginning, setBeginning] = useState(false);
  // A second press before the button redraws as disabled must not send a second begin.
  const inFlight = useRef(false);

  const begin = useCallback(async () => {
    if (inFlight.current) return;
    const sessionId = read(selectExam)?.sessionId;
    if (!sessionId) {
      dispatch(setNotification(newNotification('error', NO_SESSION_FOUND_MESSAGE)));
      navigate('/dashboard', { replace: true });
      return;
    }
    inFlight.current = true;
    setBeginning(true);
    try {
      const session = await api.beginExamSession({ sessionId });
      // A reply without the session would leave the exam with no server record: treat it as a failure.
      if (!session?.sessionId) throw new Error(BEGIN_FAILED_MESSAGE);
      if (!onScreen.current) return;
      const remaining = timeLeftSecs(session);
      dispatch(
        setExam({
          ...read(selectExam),
          time: remaining,
          initialTime: remaining,
          sessionId: session.sessionId,
          ...sessionFigures(session),
        }),
      );
      // A paper under way has no result yet: an earlier paper's must never stand in for it.
      dispatch(clearResult());
      onBegun();
    } catch (failure) {
      // The sign-in expired: the prompt to sign in again is the message; then Begin goes again.
      if (!onScreen.current || isSignInExpired(failure)) return;
      const wait = briefingWaitFromRefusal(failure);
      if (wait !== null) startWait(wait);
      else {
        const message = (failure as { message?: unknown })?.message;
        dispatch(
          setNotification(
            newNotification('error', typeof message === 'string' && message ? message : BEGIN_FAILED_MESSAGE),
          ),
        );
      }
    } finally {
      inFlight.current = false;
      if (onScreen.current) setBeginning(false);
    }
  }, [api, dispatch, navigate, onBegun, onScreen, read, startWait]);

  return { begin, beginning };
}
