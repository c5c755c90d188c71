import { useCallback, useEffect, useRef, useState } from 'react';
import { useAppDispatch, useAppStore, useStoreReader } from '../../../store/hooks';
import { savesHeld, storeFacts } from '../logic/paperClosed';
import { secondsToOvertake, type SentSave } from '../logic/crossingSaves';
import { answersSaved, setLastSyncedAt, setPaused, setTimeLeft } from '../../../store/ExamStore';
import { setNotification } from '../../../store/NotificationStore';
import {
  selectExam,
  selectIsDirty,
  selectQuestions,
  selectResponses,
  selectSessionId,
  selectTimeLeft,
} from '../../../store/selectors';
import { newNotification } from '../../helpers/newNotification';
import { isPermanentGraphQLError, refusalQuestionIds, refusalReason } from '../../query/failure';
import type { ExamApi } from '../examApi';
import { buildSavePayload } from '../logic/payload';
import { SAVE_DEBOUNCE_MS, SAVE_INTERVAL_MS, saveRetryDelay } from '../logic/saveCadence';
import { SAVE_REFUSED, SESSION_INVALID, UNKNOWN_QUESTION_NOT_SAVED, lateAnswersNotice } from '../logic/saveRefusal';
import { serverMessage } from '../logic/serverMessage';
import type { ExamCore } from './useExamCore';
import { useSettleAnswers } from './useSettleAnswers';
import { answersChangedElsewhere } from '../logic/answeredElsewhere';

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

  // The payload from the freshest values: the store itself (which holds only answers storage
  // took), and the position's mirror.
  const currentPayload = useCallback(
    () =>
      buildSavePayload({
        exam: read(selectExam),
        questions: read(selectQuestions),
        responses: read(selectResponses),
        time: read(selectTimeLeft),
        target: targetRef.current,
      }),
    [read, targetRef],
  );

  // Requests whose landing this page does not know: the save on its way (or one that failed
  // without a reply, which may still land) and the last keep-alive.
  const unsettledSaveRef = useRef<SentSave | null>(null);
  const lastKeepAliveRef = useRef<SentSave | null>(null);
  // The payload of a request about to go: counted later than any of those carrying other answers
  // (see crossingSaves.ts). The second added is stored as used, so every later save and the
  // figure after a reload count it too; never the last second, which would end the time.
  const orderedPayload = useCallback(() => {
    const payload = currentPayload();
    const ahead = secondsToOvertake(payload, [unsettledSaveRef.current, lastKeepAliveRef.current]);
    const left = Number(read(selectTimeLeft)) || 0;
    if (ahead === 0 || left <= ahead) return payload;
    dispatch(setTimeLeft(left - ahead));
    return currentPayload();
  }, [currentPayload, dispatch, read]);

  const canSave = useCallback(
    () => Boolean(read(selectSessionId)) && read(selectResponses).length > 0 && read(selectIsDirty),
    [read],
  );

  // Set once the server has said the time is up: no save is sent again until time is added.
  const timeUpRefusedRef = useRef(false);
  // The same, drawn: the time's-up cover then says the last answers came too late.
  const [refusedForTime, setRefusedForTime] = useState(false);
  // While paused the server refuses saves; the answers wait, unsaved, for the resume.
  const closedForSaves = useCallback(
    () => savesHeld({ ...storeFacts(store.getState()), refusedForTime: timeUpRefusedRef.current }),
    [store],
  );

  const stopSaveTicker = useCallback(() => {
    if (tickerRef.current) clearInterval(tickerRef.current);
    tickerRef.current = null;
  }, []);
  const doSaveRef = useRef<() => Promise<void>>(async () => {});
  const startSaveTicker = useCallback(() => {
    if (tickerRef.current || !activeRef.current) return;
    tickerRef.current = setInterval(() => void doSaveRef.current(), SAVE_INTERVAL_MS);
  }, []);
  const isSaveTickerRunning = useCallback(() => tickerRef.current !== null, []);

  // Questions the server said the paper no longer has, told once.
  const unknownToldRef = useRef('');
  const settleAnswers = useSettleAnswers(api);

  /** One save of the current values; never throws. True when it settled answers given elsewhere. */
  const sendSave = useCallback(async (): Promise<boolean> => {
    const payload = orderedPayload();
    unsettledSaveRef.current = payload;
    const sent: Record<string, string | null> = {};
    for (const r of payload.responses) sent[String(r.id)] = r.answer ?? null;
    const taken = (saved = sent) => {
      // An answer recorded while this save was on its way was not in it: it stays unsaved.
      dispatch(answersSaved({ sessionId: payload.sessionId, sent: saved }));
      dispatch(setLastSyncedAt(Date.now()));
      failuresRef.current = 0;
      clearRetry();
    };
    try {
      await apiRef.current.saveExamSession(payload);
      unsettledSaveRef.current = null;
      taken();
    } catch (error) {
      const reason = refusalReason(error);
      // The server answered: this save has landed. With no answer it may still land later.
      if (reason !== null || isPermanentGraphQLError(error)) unsettledSaveRef.current = null;
      console.warn('saveExamSession error:', serverMessage(error));
      if (reason === SAVE_REFUSED.changedElsewhere) {
        // Every other answer was saved. Those named were changed on another computer too: the
        // page learns the server's answers and keeps the later of each two, then saves again.
        const saved = { ...sent };
        for (const id of answersChangedElsewhere(error).keys()) delete saved[id];
        taken(saved);
        return settleAnswers(error);
      }
      if (reason === SAVE_REFUSED.unknownQuestions) {
        // Every other answer was saved; sending the unknown one again cannot help, nor can a reload.
        taken();
        const ids = JSON.stringify(refusalQuestionIds(error));
        if (unknownToldRef.current !== ids) {
          unknownToldRef.current = ids;
          dispatch(setNotification(newNotification('error', UNKNOWN_QUESTION_NOT_SAVED)));
        }
        return false;
      }
      // Too late to count (after the hand-in or the time): the server kept them for the
      // invigilator; the student is told which, by their numbers in the paper.
      const late = refusalQuestionIds(error, 'lateQuestionIds');
      const lateNotice =
        late.length > 0
          ? lateAnswersNotice(payload.responses.flatMap((r, i) => (late.includes(String(r.id)) ? [i + 1] : [])))
          : null;
      if (reason === SAVE_REFUSED.handedIn) {
        clearRetry();
        taken();
        dispatch(setNotification(newNotification('error', lateNotice ?? (serverMessage(error) || SESSION_INVALID))));
        return false;
      }
      if (reason === SAVE_REFUSED.paused) {
        // Paused before this page heard of it: the paper is covered now, and the answers wait,
        // unsaved, for the resume (which the live overrides catch up on while paused).
        clearRetry();
        dispatch(setPaused(true));
        stopSaveTicker();
        return false;
      }
      if (reason === SAVE_REFUSED.timeUp) {
        // The server's clock ended the time: the paper closes here too, once, with its word.
        const first = !timeUpRefusedRef.current;
        timeUpRefusedRef.current = true;
        setRefusedForTime(true);
        clearRetry();
        if ((Number(read(selectTimeLeft)) || 0) > 0) dispatch(setTimeLeft(0));
        if (first || lateNotice)
          dispatch(setNotification(newNotification('error', lateNotice ?? (serverMessage(error) || SESSION_INVALID))));
        return false;
      }
      if (isPermanentGraphQLError(error)) {
        dispatch(setNotification(newNotification('error', serverMessage(error) || SESSION_INVALID)));
        return false;
      }
      if (!activeRef.current) return false;
      clearRetry();
      const delay = saveRetryDelay(failuresRef.current);
      failuresRef.current += 1;
      retryTimerRef.current = setTimeout(() => {
        retryTimerRef.current = null;
        if (read(selectIsDirty)) void doSaveRef.current();
      }, delay);
    }
    return false;
  }, [orderedPayload, dispatch, read, stopSaveTicker, settleAnswers]);

  // The save on its way, if any. Saves go one at a time: one asked for meanwhile waits for it,
  // then sends the values newest at that moment (so a slow save can never overtake a newer one).
  // Answers just settled with those given on another computer go once more at once, so a hand-in
  // that waits for this save sends them saved.
  const flightRef = useRef<Promise<void> | null>(null);
  const doSave = useCallback(async (): Promise<void> => {
    for (let round = 0; round < 2; round += 1) {
      while (flightRef.current) await flightRef.current;
      if (!activeRef.current || !canSave() || closedForSaves()) return;
      let settled = false;
      const flight: Promise<void> = sendSave()
        .then((answersSettled) => {
          settled = answersSettled;
        })
        .finally(() => {
          if (flightRef.current === flight) flightRef.current = null;
        });
      flightRef.current = flight;
      await flight;
      if (!settled) return;
    }
  }, [canSave, closedForSaves, sendSave]);
  doSaveRef.current = doSave;

  /** True while a save is on its way. */
  const isSaving = useCallback(() => flightRef.current !== null, []);

  // Entering the screen starts the ticker and the leaving events; leaving stops every timer.
  useEffect(() => {
    activeRef.current = true;
    startSaveTicker();
    // Answers the server may lack (kept unsaved through a reload or a crash) go at once.
    if (read(selectIsDirty)) void doSaveRef.current();
    const keepAlive = () => {
      if (!canSave()) return;
      const payload = orderedPayload();
      lastKeepAliveRef.current = payload;
      apiRef.current.sendKeepAliveSave(payload);
    };
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') keepAlive();
    };
    window.addEventListener('beforeunload', keepAlive);
    window.addEventListener('pagehide', keepAlive);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      activeRef.current = false;
      stopSaveTicker();
      clearRetry();
      if (debounceRef.current) clearTimeout(debounceRef.current);
      debounceRef.current = null;
      window.removeEventListener('beforeunload', keepAlive);
      window.removeEventListener('pagehide', keepAlive);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [canSave, orderedPayload, read, startSaveTicker, stopSaveTicker]);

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

  const wasRefusedForTime = useCallback(() => timeUpRefusedRef.current, []);

  return { doSave, isSaving, refusedForTime, wasRefusedForTime, startSaveTicker, stopSaveTicker, isSaveTickerRunning };
}

export type AnswerSync = ReturnType<typeof useAnswerSync>;
