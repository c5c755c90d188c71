import { useEffect, useRef } from 'react';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../../store/hooks';
import { selectExam, selectPaused, selectSessionId, selectStudentId, selectTimeLeft } from '../../../store/selectors';
import useStudentExamSession from '../../hooks/useStudentExamSession';
import useSocketConnectionState from '../../hooks/useSocketConnectionState';
import type { ExamApi } from '../examApi';
import type { ExamScreen } from '../ExamContext';
import {
  applyLiveOverride,
  recordedExtraTime,
  type LiveOverrideContext,
  type SessionSnapshot,
} from './applyLiveOverride';

/** While paused, how often the page asks the server whether the session was resumed. */
export const PAUSED_RESYNC_MS = 10_000;
const PAUSED_FIRST_RESYNC_MS = 1_000;

let firstEntryDone = false;
let loadedOnExamRoute: boolean | null = null;

/**
 * True until the first exam screen of a page that was loaded (or reloaded) on the exam route
 * has been entered. The screen's code arrives after the page's script has started the channel,
 * so the channel may already be up when the screen is drawn; that entry still missed whatever
 * happened while the page was away (a pause during the reload), so it counts as entered before
 * the channel connected.
 */
function firstEntryAfterLoad(): boolean {
  if (firstEntryDone) return false;
  if (loadedOnExamRoute === null) {
    loadedOnExamRoute = false;
    try {
      const load = typeof performance !== 'undefined' ? performance.getEntriesByType?.('navigation')[0] : undefined;
      if (load) loadedOnExamRoute = new URL(load.name).pathname.split('/').includes('exam');
    } catch {
      // No navigation record: an ordinary entry.
    }
  }
  return loadedOnExamRoute;
}

export type SessionResync = ExamApi['resyncSession'];

/**
 * The invigilator's live changes on the exam screen: each snapshot the live channel yields is
 * applied, and every return of the channel to "connected" asks the server for the session once,
 * so changes missed while it was down (a pause during a reload) still arrive.
 */
export function useLiveOverrides(screen: Pick<ExamScreen, 'sync' | 'submission'>, api: Pick<ExamApi, 'resyncSession'>) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const sessionId = useAppSelector(selectSessionId);
  const examTypeId = useAppSelector(selectExam)?.examTypeId ?? null;
  const { sessionData } = useStudentExamSession(sessionId, examTypeId);
  const connection = useSocketConnectionState();

  // lastExtraTimeSecsRef: from the exam record, which says what extra time its remaining time
  // includes (as of the briefing's begin, or the last extension), so an extension granted before
  // the first snapshot arrives, or during a reload, is still added once.
  const baselineRef = useRef<number | null>(null);
  const baselineSet = useRef(false);
  if (!baselineSet.current) {
    baselineSet.current = true;
    baselineRef.current = recordedExtraTime(read(selectExam));
  }
  const previousConnectionRef = useRef<string | null>(null);
  if (previousConnectionRef.current === null) {
    previousConnectionRef.current = firstEntryAfterLoad() ? 'disconnected' : connection;
  }
  const activeRef = useRef(true);
  const screenRef = useRef(screen);
  screenRef.current = screen;
  const resyncRef = useRef(api.resyncSession);
  resyncRef.current = api.resyncSession;

  // Built when a snapshot is applied, from the freshest values: the store and the screen's entries.
  const contextRef = useRef<() => LiveOverrideContext>();
  contextRef.current = () => {
    const { sync: s, submission: sub } = screenRef.current;
    return {
      dispatch,
      studentId: read(selectStudentId),
      sessionId: read(selectSessionId),
      isPaused: () => read(selectPaused),
      getTime: () => read(selectTimeLeft),
      getExam: () => read(selectExam),
      baseline: baselineRef,
      submitting: sub.submittingRef,
      stopSaveTicker: s.stopSaveTicker,
      startSaveTicker: s.startSaveTicker,
      isSaveTickerRunning: s.isSaveTickerRunning,
      doSave: s.doSave,
      submitExam: sub.submitExam,
    };
  };

  useEffect(() => {
    activeRef.current = true;
    firstEntryDone = true;
    return () => {
      activeRef.current = false;
    };
  }, []);

  const session = sessionData.session as SessionSnapshot | null;
  useEffect(() => {
    if (session) applyLiveOverride(session, contextRef.current!());
  }, [session]);

  // While paused the page asks for the session now and then: a resume the channel never
  // delivered (or a pause learnt only from a refused save) is caught up within seconds.
  const paused = useAppSelector(selectPaused);
  useEffect(() => {
    if (!paused) return undefined;
    const ask = () => {
      const studentId = read(selectStudentId);
      const examType = read(selectExam)?.examTypeId;
      if (!read(selectSessionId) || !examType || !studentId) return;
      resyncRef.current(examType, studentId).then(
        (snapshot) => {
          // A reply that finds the page resumed meanwhile (by the live channel) is out of date.
          if (snapshot && activeRef.current && read(selectPaused)) applyLiveOverride(snapshot, contextRef.current!());
        },
        (error: unknown) => console.warn('Resync while paused failed:', error instanceof Error ? error.message : error),
      );
    };
    const first = setTimeout(ask, PAUSED_FIRST_RESYNC_MS);
    const timer = setInterval(ask, PAUSED_RESYNC_MS);
    return () => {
      clearTimeout(first);
      clearInterval(timer);
    };
  }, [paused, read]);

  useEffect(() => {
    const previous = previousConnectionRef.current;
    previousConnectionRef.current = connection;
    if (previous === 'connected' || connection !== 'connected') return;
    const studentId = read(selectStudentId);
    const examType = read(selectExam)?.examTypeId;
    if (!sessionId || !examType || !studentId) return;
    resyncRef.current(examType, studentId).then(
      (snapshot) => {
        if (snapshot && activeRef.current) applyLiveOverride(snapshot, contextRef.current!());
      },
      (error: unknown) =>
        console.warn('Resync after reconnect failed:', error instanceof Error ? error.message : error),
    );
  }, [connection, read, sessionId]);
}

export default useLiveOverrides;
