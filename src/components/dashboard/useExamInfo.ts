import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useAppDispatch, useStoreReader } from '../../store/hooks';
import { selectNotification } from '../../store/selectors';
import { resetNotification, setNotification } from '../../store/NotificationStore';
import { newNotification } from '../helpers/newNotification';
import type { StudentRecord } from '../../store/types';
import type { DashboardApi } from './dashboardApi';
import { examInfoInput, examReference } from './examInfo';
import { isSignInExpired } from '../student/signIn/signInExpired';
import { signInLapsed as askToSignIn, untilSignedIn, useSignInLapse } from '../student/signIn/signInLapse';
import type { ExamInfo } from './types';

export const RECHECK_INTERVAL_MS = 10_000;
export const MAX_RETRIES = 3;

export const EXAM_INFO_MESSAGES = {
  loaded: 'Exam info loaded successfully',
  noExam: "Couldn't find any exam for your school.",
  refetching: 'Trying to get exam info again, make sure your internet connection is stable.',
  fallback: 'Could not get exam info',
  givenUp: 'An unexpected error keeps preventing your exam info from loading, try logging in again.',
} as const;

export function retryMessage(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return `${typeof message === 'string' && message ? message : EXAM_INFO_MESSAGES.fallback}. Retrying…`;
}

export interface ExamInfoState {
  exam: ExamInfo | null;
  /** The first fetch or a re-fetch is in flight. */
  fetching: boolean;
  /** The exam reference has an id (the school runs an exam). */
  hasExam: boolean;
}

/**
 * Fetches the exam info once on entry, then re-fetches every 10 s while it is
 * missing, at most four times. A failed first fetch restarts the 10 s wait from the
 * failure; a first fetch still unanswered after 10 s gets a re-fetch beside it.
 * Replies that arrive after the screen is left change nothing.
 */
export function useExamInfo(student: StudentRecord | null, api: DashboardApi): ExamInfoState {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const examId = examReference(student)?.id;
  const input = useMemo(() => examInfoInput(student), [student]);

  const [exam, setExam] = useState<ExamInfo | null>(null);
  const [retries, setRetries] = useState(0);
  const [firstInFlight, setFirstInFlight] = useState(true);
  const [refetching, setRefetching] = useState(false);
  const [rearm, setRearm] = useState(0);

  const mounted = useRef(true);
  const examHeld = useRef(false);
  const retriesRef = useRef(0);
  const inputRef = useRef(input);
  inputRef.current = input;
  const apiRef = useRef(api);
  apiRef.current = api;

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const notify = useCallback(
    (result: string, message: string) => dispatch(setNotification(newNotification(result, message))),
    [dispatch],
  );

  // Refused for an expired sign-in: the sign-in prompt is the message, and once the student has
  // signed in again the info is fetched afresh, however many tries went meanwhile.
  const refetchRef = useRef<() => void>(() => undefined);
  const awaitingSignIn = useRef(false);
  const signInLapsed = useCallback((error: unknown) => {
    if (!isSignInExpired(error)) return false;
    askToSignIn();
    if (!awaitingSignIn.current) {
      awaitingSignIn.current = true;
      void untilSignedIn().then((signedIn) => {
        awaitingSignIn.current = false;
        if (!signedIn || !mounted.current || examHeld.current) return;
        retriesRef.current = 0;
        refetchRef.current();
      });
    }
    return true;
  }, []);

  // An error notice brought here from another screen (a refused briefing, an exam handed
  // in for too many violations) is the reason the student is back on the dashboard: the
  // first "loaded" notice must not wipe it away before it can be read.
  const carriedError = useRef(read(selectNotification));
  const received = useCallback(
    (info: ExamInfo) => {
      examHeld.current = true;
      setExam(info);
      const carried = carriedError.current;
      carriedError.current = { result: '', message: '', notify: false };
      const current = read(selectNotification);
      const stillShowing =
        carried.notify &&
        carried.result === 'error' &&
        current.result === 'error' &&
        current.message === carried.message;
      if (!stillShowing) notify('success', EXAM_INFO_MESSAGES.loaded);
    },
    [notify, read],
  );

  // The first fetch.
  useEffect(() => {
    let active = true;
    apiRef.current.fetchExamInfo(inputRef.current).then(
      (info) => {
        if (!active) return;
        setFirstInFlight(false);
        received(info);
      },
      (error: unknown) => {
        if (!active) return;
        setFirstInFlight(false);
        if (examHeld.current) return;
        if (signInLapsed(error)) {
          setRearm((n) => n + 1);
          return;
        }
        if (!examId) {
          notify('error', EXAM_INFO_MESSAGES.noExam);
          return;
        }
        notify('error', retryMessage(error));
        setRearm((n) => n + 1);
      },
    );
    return () => {
      active = false;
    };
    // Once per visit.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const refetch = useCallback(() => {
    retriesRef.current += 1;
    setRetries(retriesRef.current);
    setRefetching(true);
    notify('loading', EXAM_INFO_MESSAGES.refetching);
    apiRef.current.fetchExamInfo(inputRef.current).then(
      (info) => {
        if (!mounted.current) return;
        setRefetching(false);
        received(info);
      },
      (error: unknown) => {
        if (!mounted.current) return;
        setRefetching(false);
        if (examHeld.current) return;
        // The "trying again" layer goes: the sign-in prompt says what is wrong.
        if (signInLapsed(error)) return void dispatch(resetNotification());
        notify('error', retriesRef.current <= MAX_RETRIES ? retryMessage(error) : EXAM_INFO_MESSAGES.givenUp);
      },
    );
  }, [dispatch, notify, received, signInLapsed]);
  refetchRef.current = refetch;

  // The re-fetch watcher; it waits while the student is asked to sign in again.
  const asking = useSignInLapse() === 'asking';
  useEffect(() => {
    if (asking || refetching || exam || !examId || retries > MAX_RETRIES) return undefined;
    const timer = setTimeout(refetch, RECHECK_INTERVAL_MS);
    return () => clearTimeout(timer);
  }, [asking, refetching, exam, examId, retries, rearm, refetch]);

  return { exam, fetching: firstInFlight || refetching, hasExam: !!examId };
}

export default useExamInfo;
