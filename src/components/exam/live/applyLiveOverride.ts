import { extendTimeNotStored, setExam, setPaused } from '../../../store/ExamStore';
import { setNotification } from '../../../store/NotificationStore';
import { newNotification } from '../../helpers/newNotification';
import type { AppDispatch } from '../../../store/Store';
import type { ExamRecord } from '../../../store/types';

export const RESUMED_NOTICE = 'Your exam has been resumed.';
export const SUBMITTED_BY_INVIGILATOR = 'Your exam has been submitted by the invigilator.';
export const FLAGGED_BY_INVIGILATOR = 'Your exam has been flagged by the invigilator.';
/** The same, when it was not (or is not known to be) the invigilator's doing. */
export const SUBMITTED_FOR_YOU = 'Your exam has been handed in.';
export const FLAGGED_FOR_REVIEW = 'Your exam has been flagged for review.';

/** The notice of a paper closed by the server, naming the invigilator only when it was them. */
export function closedNotice(snapshot: SessionSnapshot): string {
  const byInvigilator = snapshot.handedInBy === 'invigilator';
  if (snapshot.status === 'FLAGGED') return byInvigilator ? FLAGGED_BY_INVIGILATOR : FLAGGED_FOR_REVIEW;
  return byInvigilator ? SUBMITTED_BY_INVIGILATOR : SUBMITTED_FOR_YOU;
}
export const EXTENDED_NOTICE = 'The invigilator has extended your exam time.';
/** The same, when this computer's storage could not keep the new time. */
export const EXTENDED_NOT_STORED =
  'The invigilator has extended your exam time, but this computer could not store it. If the page reloads, tell the invigilator.';

/**
 * A session as the live channel or the catch-up query gives it. Only `status`, `extraTimeSecs`,
 * `studentId` and `sessionId` are read; the channel's rows may carry more, which is ignored.
 */
export interface SessionSnapshot {
  status?: string | null;
  extraTimeSecs?: number | string | null;
  studentId?: string | number | null;
  sessionId?: string | number | null;
  timeAllowedSecs?: number | null;
  timeUsedSecs?: number | null;
  /** Who handed the paper in, when the live channel says: 'invigilator', 'violations', 'closing', … */
  handedInBy?: string | null;
}

/** What applying a snapshot may read and do; current values only, never ones captured earlier. */
export interface LiveOverrideContext {
  dispatch: AppDispatch;
  /** The signed-in student's id and the screen's session id (either may be unknown). */
  studentId: string | number | null | undefined;
  sessionId: string | number | null | undefined;
  isPaused: () => boolean;
  getTime: () => number | undefined;
  getExam: () => ExamRecord | null | undefined;
  /** The last `extraTimeSecs` seen since entering the screen, or null before the first. */
  baseline: { current: number | null };
  /** Set while a real exam's hand-in is on its way: the only guard against a second one. */
  submitting: { current: boolean };
  stopSaveTicker: () => void;
  startSaveTicker: () => void;
  isSaveTickerRunning: () => boolean;
  doSave: () => Promise<void>;
  /** The hand-in; `closedBy` is the notice it keeps showing while and after it goes. */
  submitExam: (closedBy?: string) => Promise<void>;
}

const known = (value: unknown) => value !== null && value !== undefined && value !== '';
const differs = (a: unknown, b: unknown) => known(a) && known(b) && String(a) !== String(b);

/** True when the snapshot is about another student or another session. */
export function isForeignSnapshot(
  snapshot: SessionSnapshot,
  ctx: Pick<LiveOverrideContext, 'studentId' | 'sessionId'>,
) {
  return differs(snapshot.studentId, ctx.studentId) || differs(snapshot.sessionId, ctx.sessionId);
}

const isLoaded = (exam: ExamRecord | null | undefined): exam is ExamRecord =>
  Boolean(exam && typeof exam === 'object' && Object.keys(exam).length > 0);

/**
 * Extra time against the baseline: the most extra time the remaining time already includes.
 * Without one (a record that does not say), the first value seen becomes it; a rise above it is
 * granted once; a value at or below it changes nothing, since a reduction is never applied and
 * an older snapshot arriving late (a catch-up overtaken by a live event) must not let the same
 * extension count twice. Returns the seconds to add, 0 for none.
 */
export function takeExtraTime(baseline: { current: number | null }, extraTimeSecs: number): number {
  const previous = baseline.current;
  if (previous === null) {
    baseline.current = extraTimeSecs;
    return 0;
  }
  if (extraTimeSecs <= previous) return 0;
  baseline.current = extraTimeSecs;
  return extraTimeSecs - previous;
}

/** The extra time an exam record's remaining time already includes, when the record says. */
export function recordedExtraTime(exam: ExamRecord | null | undefined): number | null {
  const value = exam?.extraTimeSecs;
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/**
 * Turns one session snapshot into its effects. Every snapshot is judged by its content,
 * since the server also broadcasts ordinary changes such as a save. The steps are
 * independent and run in this order.
 */
export function applyLiveOverride(snapshot: SessionSnapshot | null | undefined, ctx: LiveOverrideContext): void {
  if (!snapshot || typeof snapshot !== 'object') return;
  if (isForeignSnapshot(snapshot, ctx)) return;
  const { dispatch } = ctx;
  const status = snapshot.status;

  if (status === 'PAUSED') {
    dispatch(setPaused(true));
    ctx.stopSaveTicker();
  }

  if (status === 'ACTIVE' && ctx.isPaused()) {
    dispatch(setPaused(false));
    dispatch(setNotification(newNotification('success', RESUMED_NOTICE)));
    if (!ctx.isSaveTickerRunning()) ctx.startSaveTicker();
    // Answers held back while paused go at once.
    void ctx.doSave();
  }

  // The same snapshot may come again (a catch-up, or the channel repeating the last one):
  // while a hand-in is on its way nothing more is sent.
  if ((status === 'SUBMITTED' || status === 'FLAGGED') && !ctx.submitting.current) {
    const notice = closedNotice(snapshot);
    dispatch(setNotification(newNotification('error', notice)));
    void ctx.doSave();
    void ctx.submitExam(notice);
    dispatch(setPaused(false));
  }

  if (snapshot.extraTimeSecs === null || snapshot.extraTimeSecs === undefined) return;
  const extra = Number(snapshot.extraTimeSecs);
  if (!Number.isFinite(extra)) return;
  const added = takeExtraTime(ctx.baseline, extra);
  const exam = ctx.getExam();
  if (added <= 0 || !isLoaded(exam)) return;
  // Both raised by the same amount, so the time used (initial minus remaining) stays continuous;
  // the record keeps what it now includes, so after a reload the same extension is not added again.
  const extended: ExamRecord = {
    ...exam,
    time: (Number(ctx.getTime()) || 0) + added,
    initialTime: (Number(exam.initialTime) || 0) + added,
    extraTimeSecs: extra,
  };
  try {
    dispatch(setExam(extended));
  } catch (error) {
    // Storage refused the record (full): the clock takes the time all the same.
    console.error('Could not store the added time:', error);
    dispatch(extendTimeNotStored(extended));
    dispatch(setNotification(newNotification('error', EXTENDED_NOT_STORED)));
    return;
  }
  dispatch(setNotification(newNotification('success', EXTENDED_NOTICE)));
}

export default applyLiveOverride;
