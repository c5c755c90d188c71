import { useCallback, useEffect, useRef } from 'react';
import { useAppDispatch, useAppStore } from '../../../store/hooks';
import { changedPositions } from '../../../store/answerWatch';
import { restoreResponses } from '../../../store/ExamStore';
import { setNotification } from '../../../store/NotificationStore';
import { changeAgeSecs, changedAtOf, changeTimesOf } from '../../../store/responsesMark';
import { selectExam, selectResponses, selectResponsesMark, selectStudent } from '../../../store/selectors';
import { newNotification } from '../../helpers/newNotification';
import { startSessionInput } from '../briefing/startSession';
import type { ExamApi } from '../examApi';
import { answersChangedElsewhere, gaveWayNotice, settleAnswers } from '../logic/answeredElsewhere';
import { flattenResponses } from '../logic/payload';

/**
 * Settles answers the exam server left as another computer gave them (see answeredElsewhere.ts):
 * keeps when each answer last changed on this page, on the page's steady clock, and, told of such
 * answers, resumes the session to learn the server's answers and keeps here the later of each
 * two. A change made before this page was loaded (a reload, a restart) is timed by the wall clock
 * the mark keeps beside the answers; one whose time is not known there is not the later one.
 */
export function useSettleAnswers(api: ExamApi) {
  const store = useAppStore();
  const dispatch = useAppDispatch();
  const apiRef = useRef(api);
  apiRef.current = api;
  const changedAtRef = useRef(new Map<string, number>());

  // An answer the student changed here (it joins the mark's unsaved list) is timed as it changes.
  useEffect(() => {
    let last = selectResponses(store.getState());
    return store.subscribe(() => {
      const now = selectResponses(store.getState());
      if (now === last) return;
      const before = last;
      last = now;
      const unsaved = selectResponsesMark(store.getState())?.changed ?? [];
      const at = performance.now();
      changedPositions(before, now, (key) => {
        const [s, c, q] = key.split('/').map(Number);
        const entry = now[s]?.[c]?.[q];
        if (!entry || (entry.answer ?? null) === (before[s]?.[c]?.[q]?.answer ?? null)) return;
        if (unsaved.includes(String(entry.id))) changedAtRef.current.set(String(entry.id), at);
      });
    });
  }, [store]);

  /**
   * After a save refused for answers changed elsewhere (`refusal`): true once the page holds the
   * settled answers, false when the server could not be asked or storage refused them (the
   * answers stay unsaved and the next save is refused the same way, so this runs again).
   */
  return useCallback(
    async (refusal: unknown): Promise<boolean> => {
      const elsewhere = answersChangedElsewhere(refusal);
      // Ages as of the refusal, the moment the server's own are counted to.
      const steadyNow = performance.now();
      const wallNow = Date.now();
      const asked = store.getState();
      const sessionId = String(selectExam(asked)?.sessionId ?? '');
      try {
        const session = await apiRef.current.resumeSession(startSessionInput(selectExam(asked), selectStudent(asked)));
        if (!session || String(session.sessionId) !== sessionId) return false;
        // The answers as they stand now: any recorded while the server was asked are kept.
        const state = store.getState();
        if (String(selectExam(state)?.sessionId ?? '') !== sessionId) return false;
        const stored = selectResponsesMark(state);
        const mark = stored?.sessionId === sessionId ? stored : null;
        const settled = settleAnswers(selectResponses(state), mark, session.responses ?? [], elsewhere, (id) => {
          const changedAt = changedAtRef.current.get(id);
          if (changedAt !== undefined) return (steadyNow - changedAt) / 1000;
          return changeAgeSecs(changedAtOf(mark, id), wallNow);
        });
        const changedAt = changeTimesOf(mark, settled.changed);
        const { responses, changed, base } = settled;
        dispatch(restoreResponses({ responses, changed, base, ...(changedAt ? { changedAt } : {}) }));
        if (settled.gaveWay.length > 0) {
          const numbers = flattenResponses(settled.responses).flatMap((r, i) =>
            settled.gaveWay.includes(String(r.id)) ? [i + 1] : [],
          );
          dispatch(setNotification(newNotification('info', gaveWayNotice(numbers))));
        }
        return true;
      } catch (error) {
        console.warn('Could not settle the answers changed on another computer:', error);
        return false;
      }
    },
    [dispatch, store],
  );
}
