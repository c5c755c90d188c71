import { useCallback, useEffect, useRef } from 'react';
import { useAppDispatch, useAppStore, useStoreReader } from '../../../store/hooks';
import { setDirty, setLastSyncedAt, setTimeLeft } from '../../../store/ExamStore';
import { flushResponsesWrite } from '../../../store/pendingResponses';
import { setNotification } from '../../../store/NotificationStore';
import {
  selectExam,
  selectIsDirty,
  selectPaused,
  selectQuestions,
  selectResponses,
  selectSessionId,
  selectTimeLeft,
} from '../../../store/selectors';
import { newNotification } from '../../helpers/newNotification';
import { isPermanentGraphQLError, refusalReason } from '../../query/failure';
import type { ExamApi } from '../examApi';
import { buildSavePayload } from '../logic/payload';
import {
  SAVE_DEBOUNCE_MS,
  SAVE_INTERVAL_MS,
  SAVE_REFUSED,
  SESSION_INVALID,
  saveRetryDelay,
  serverMessage,
} from '../logic/retry';
import type { ExamCore } from './useExamCore';

/**
 * Brings the server's copy of the session up to date: the periodic and debounced saves,
 * their retries with backoff, and the keep-alive save when the page is hidden or closed.
 */
export function useAnswerSync(core: ExamCore, api: ExamApi) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const store = useAppStore();
  const { targetRef } = core;
  const failuresRef = useRef(0);
  const retryTimerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const debounceRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const tickerRef = useRef<ReturnType<typeof setInterval> | null>(null);
  const activeRef = useRef(true);
  const apiRef = useRef(api);
  apiRef.current = api;

  const clearRetry = () => {
    if (retryTimerRef.current) clearTimeout(retryTimerRef.current);
    retryTimerRef.current = null;
  };

  // The payload from the freshest values: the store itself, and the position's mirror. An answer
  // still waiting for its storage write is written first: if storage refuses it, it is undone
  // and must not be sent either.
  const currentPayload = useCallback(() => {
    flushResponsesWrite();
    return buildSavePayload({
      exam: read(selectExam),
      questions: read(selectQuestions),
      responses: read(selectResponses),
      time: read(selectTimeLeft),
      target: targetRef.current,
    });
  }, [read, targetRef]);

  const canSave = useCallback(
    () => Boolean(read(selectSessionId)) && read(selectResponses).length > 0 && read(selectIsDirty),
    [read],
  );

  // Set once the server has said the time is up: no save is sent again until time is added.
  const timeUpRefusedRef = useRef(false);
  const closedForSaves = useCallback(
    // While paused the server refuses saves; the answers wait, unsaved, for the resume.
    () => read(selectPaused) || (timeUpRefusedRef.current && !((Number(read(selectTimeLeft)) || 0) > 0)),
    [read],
  );

  const doSave = useCallback(async (): Promise<void> => {
    if (!activeRef.current || !canSave() || closedForSaves()) return;
    flushResponsesWrite();
    const sent = read(selectResponses);
    try {
      await apiRef.current.saveExamSession(currentPayload());
      // An answer recorded while this save was on its way was not in it: it stays unsaved.
      if (read(selectResponses) === sent) dispatch(setDirty(false));
      dispatch(setLastSyncedAt(Date.now()));
      failuresRef.current = 0;
      clearRetry();
    } catch (error) {
      const reason = refusalReason(error);
      if (reason === SAVE_REFUSED.paused) {
        // Paused before this page heard of it: kept unsaved, sent by a later save.
        console.warn('saveExamSession error:', serverMessage(error));
        return;
      }
      if (reason === SAVE_REFUSED.timeUp) {
        // The server's clock ended the time: the paper closes here too, once, with its word.
        console.warn('saveExamSession error:', serverMessage(error));
        const first = !timeUpRefusedRef.current;
        timeUpRefusedRef.current = true;
        clearRetry();
        if ((Number(read(selectTimeLeft)) || 0) > 0) dispatch(setTimeLeft(0));
        if (first) dispatch(setNotification(newNotification('error', serverMessage(error) || SESSION_INVALID)));
        return;
      }
      if (isPermanentGraphQLError(error)) {
        console.warn('saveExamSession error:', serverMessage(error));
        dispatch(setNotification(newNotification('error', serverMessage(error) || SESSION_INVALID)));
        return;
      }
      console.warn('saveExamSession error:', serverMessage(error));
      if (!activeRef.current) return;
      clearRetry();
      const delay = saveRetryDelay(failuresRef.current);
      failuresRef.current += 1;
      retryTimerRef.current = setTimeout(() => {
        retryTimerRef.current = null;
        if (read(selectIsDirty)) void doSave();
      }, delay);
    }
  }, [canSave, closedForSaves, currentPayload, dispatch, read]);

  const doSaveRef = useRef(doSave);
  doSaveRef.current = doSave;

  const stopSaveTicker = useCallback(() => {
    if (tickerRef.current) clearInterval(tickerRef.current);
    tickerRef.current = null;
  }, []);
  const startSaveTicker = useCallback(() => {
    if (tickerRef.current || !activeRef.current) return;
    tickerRef.current = setInterval(() => void doSaveRef.current(), SAVE_INTERVAL_MS);
  }, []);
  const isSaveTickerRunning = useCallback(() => tickerRef.current !== null, []);

  // Entering the screen starts the ticker and the leaving events; leaving stops every timer.
  useEffect(() => {
    activeRef.current = true;
    startSaveTicker();
    // Answers the server may lack (kept unsaved through a reload or a crash) go at once.
    if (read(selectIsDirty)) void doSaveRef.current();
    const keepAlive = () => {
      if (!canSave()) return;
      apiRef.current.sendKeepAliveSave(currentPayload());
    };
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') keepAlive();
    };
    window.addEventListener('beforeunload', keepAlive);
    window.addEventListener('pagehide', keepAlive);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      // Leaving the screen: its last answer is stored before the next screen starts.
      flushResponsesWrite();
      activeRef.current = false;
      stopSaveTicker();
      clearRetry();
      if (debounceRef.current) clearTimeout(debounceRef.current);
      debounceRef.current = null;
      window.removeEventListener('beforeunload', keepAlive);
      window.removeEventListener('pagehide', keepAlive);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [canSave, currentPayload, read, startSaveTicker, stopSaveTicker]);

  // Four seconds after the last change, while anything is unsaved; every change restarts the wait.
  // Watched on the store, not drawn: an answer must not redraw the whole screen.
  useEffect(() => {
    const restartWait = () => {
      if (debounceRef.current) clearTimeout(debounceRef.current);
      debounceRef.current = setTimeout(() => {
        debounceRef.current = null;
        void doSaveRef.current();
      }, SAVE_DEBOUNCE_MS);
    };
    let seen = { responses: selectResponses(store.getState()), isDirty: selectIsDirty(store.getState()) };
    if (seen.isDirty) restartWait();
    return store.subscribe(() => {
      const now = { responses: selectResponses(store.getState()), isDirty: selectIsDirty(store.getState()) };
      if (now.responses === seen.responses && now.isDirty === seen.isDirty) return;
      seen = now;
      if (now.isDirty) restartWait();
    });
  }, [store]);

  return { doSave, startSaveTicker, stopSaveTicker, isSaveTickerRunning };
}

export type AnswerSync = ReturnType<typeof useAnswerSync>;
