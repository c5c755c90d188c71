import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { renewSocketSignIn } from '../../query/socket';
import type { ExamApi } from '../examApi';
import { watchSignIn } from './signInExpiry';

/** After "Not now", how long the saves wait before they ask again (a hand-in asks at once). */
export const ASK_AGAIN_AFTER_MS = 120_000;

/** What the screen does once the student has signed in again. */
export interface AfterSignIn {
  /** Sends the answers kept meanwhile. */
  save: () => void;
  /** Hands the paper in again (a hand-in was refused for the sign-in). */
  handIn: () => void;
}

/**
 * The exam screen's watch on its sign-in. The first request refused because the sign-in expired
 * asks the student to sign in again (`asking`); until they have, the screen's requests wait on
 * this computer (the answers stay stored and unsaved). Once signed in, the kept answers go at
 * once and a refused hand-in is sent again. "Not now" puts the prompt away: the saves ask again
 * after two minutes, a hand-in at once.
 */
export function useSignInAgain(api: ExamApi, after: { current: AfterSignIn | null }) {
  const [asking, setAsking] = useState(false);
  const expiredRef = useRef(false);
  const handInWaitingRef = useRef(false);
  const quietTimerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stopQuiet = () => {
    if (quietTimerRef.current) clearTimeout(quietTimerRef.current);
    quietTimerRef.current = null;
  };
  useEffect(() => stopQuiet, []);

  const guarded = useMemo(
    () =>
      watchSignIn(api, {
        expired: () => expiredRef.current,
        refused: ({ handIn }) => {
          expiredRef.current = true;
          if (handIn) handInWaitingRef.current = true;
          if (handIn || !quietTimerRef.current) setAsking(true);
        },
      }),
    [api],
  );

  const signedIn = useCallback(() => {
    expiredRef.current = false;
    stopQuiet();
    setAsking(false);
    // The live channel was opened with the old sign-in: it connects again with the new one.
    renewSocketSignIn();
    const handIn = handInWaitingRef.current;
    handInWaitingRef.current = false;
    if (handIn) after.current?.handIn();
    else after.current?.save();
  }, [after]);

  const later = useCallback(() => {
    setAsking(false);
    stopQuiet();
    quietTimerRef.current = setTimeout(() => {
      quietTimerRef.current = null;
    }, ASK_AGAIN_AFTER_MS);
  }, []);

  return { api: guarded, asking, signedIn, later };
}

export type SignInAgain = ReturnType<typeof useSignInAgain>;
