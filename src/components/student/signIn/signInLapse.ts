// A sign-in that expires away from the paper (the dashboard, the briefing, a sign-out's last
// save): whichever request of those screens is refused for it asks the student to sign in again
// (SignInAgainDialog), rather than showing the server's words. This module alone holds whether it
// is asking; a screen waiting to try again is told when the student has signed in, or put it off.
import { useSyncExternalStore } from 'react';
import { isSignInExpired } from './signInExpired';

/** `asking`: the prompt is up; `putOff`: the student chose "Not now". */
export type SignInLapse = 'none' | 'asking' | 'putOff';

let lapse: SignInLapse = 'none';
const listeners = new Set<() => void>();
let waiting: Array<(signedIn: boolean) => void> = [];

function become(next: SignInLapse) {
  lapse = next;
  listeners.forEach((listener) => listener());
}

function settleWaiting(signedIn: boolean) {
  const done = waiting;
  waiting = [];
  done.forEach((resolve) => resolve(signedIn));
}

/** A request was refused because the sign-in expired: the student is asked to sign in again. */
export function signInLapsed(): void {
  if (lapse !== 'asking') become('asking');
}

/** The student signed in again: everything waiting for it tries again. */
export function signedInAgain(): void {
  become('none');
  settleWaiting(true);
}

/** "Not now": the prompt goes; whatever waited for the sign-in gives up for now. */
export function signInPutOff(): void {
  become('putOff');
  settleWaiting(false);
}

/** Resolves true once the student has signed in again, false when they put it off. */
export function untilSignedIn(): Promise<boolean> {
  if (lapse === 'none') return Promise.resolve(true);
  if (lapse === 'putOff') return Promise.resolve(false);
  return new Promise((resolve) => waiting.push(resolve));
}

export function useSignInLapse(): SignInLapse {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    () => lapse,
  );
}

/** The same request, with a refusal for an expired sign-in reported here before it is passed on. */
export function reportingSignIn<A extends unknown[], R>(call: (...args: A) => Promise<R>) {
  return async (...args: A): Promise<R> => {
    try {
      return await call(...args);
    } catch (error) {
      if (isSignInExpired(error)) signInLapsed();
      throw error;
    }
  };
}

/**
 * A server door whose every member is a request, each reporting a refusal for an expired sign-in
 * (see reportingSignIn), so the screen's own handling can leave the message to the prompt.
 */
export function watchSignInAway<T extends { [K in keyof T]: (...args: never[]) => Promise<unknown> }>(api: T): T {
  const watched = {} as Record<string, unknown>;
  for (const [name, member] of Object.entries(api) as Array<[string, (...a: unknown[]) => Promise<unknown>]>)
    watched[name] = reportingSignIn((...args: unknown[]) => member.apply(api, args));
  return watched as T;
}
