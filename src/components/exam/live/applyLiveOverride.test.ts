import { afterEach, describe, expect, it, vi } from 'vitest';
import { makeStore } from '../../../store/Store';
import { setExam, setPaused } from '../../../store/ExamStore';
import { setNotification } from '../../../store/NotificationStore';
import { applyLiveOverride, type LiveOverrideContext, type SessionSnapshot } from './applyLiveOverride';

/** A real store with a loaded exam, and the screen's entries recorded in the order they run. */
function screenWith(time = 1000, initialTime = 3600) {
  const store = makeStore();
  store.dispatch(setExam({ name: 'mock exam', sessionId: 'sess-1', examTypeId: 'type-1', time, initialTime }));
  const calls: string[] = [];
  let ticker = true;
  const notices: string[] = [];
  const ctx: LiveOverrideContext = {
    dispatch: ((action: any) => {
      if (action.type === setNotification.type) notices.push(action.payload.message);
      return store.dispatch(action);
    }) as typeof store.dispatch,
    studentId: 'stu-1',
    sessionId: 'sess-1',
    isPaused: () => store.getState().exam.paused,
    getTime: () => store.getState().exam.time,
    getExam: () => store.getState().exam.exam,
    baseline: { current: null },
    submitting: { current: false },
    stopSaveTicker: () => {
      calls.push('stopTicker');
      ticker = false;
    },
    startSaveTicker: () => {
      calls.push('startTicker');
      ticker = true;
    },
    isSaveTickerRunning: () => ticker,
    doSave: vi.fn(async () => void calls.push(`save(paused=${store.getState().exam.paused})`)),
    // As the real entry does: the flag is raised before the first await.
    submitExam: vi.fn(async () => {
      calls.push('submit');
      ctx.submitting.current = true;
    }),
  };
  const apply = (snapshot: SessionSnapshot | null) => applyLiveOverride(snapshot, ctx);
  return { store, ctx, calls, notices, apply };
}

afterEach(() => localStorage.clear());

describe('extra time against the baseline', () => {
  it.each([
    // extraTimeSecs in order, seconds added at each step
    // A value at or below the most already granted changes nothing, so a rise after it adds
    // only what is new (a late, older snapshot never lets an extension count twice).
    [
      [0, 0, 300, 300, 200, 500],
      [0, 0, 300, 0, 0, 200],
    ],
    [
      [0, 300, 0, 300],
      [0, 300, 0, 0],
    ],
    [[300], [0]],
    [
      [120, 240],
      [0, 120],
    ],
    [
      [null, 0, 60],
      [0, 0, 60],
    ],
    [
      [0, undefined, 90],
      [0, 0, 90],
    ],
    [
      [600, 0, 30, 660],
      [0, 0, 0, 60],
    ],
  ])('%j adds %j', (sequence, added) => {
    const { store, apply, notices } = screenWith(1000, 3600);
    const seen: number[] = [];
    for (const extraTimeSecs of sequence) {
      const before = store.getState().exam.time!;
      apply({ status: 'ACTIVE', extraTimeSecs: extraTimeSecs as number });
      seen.push(store.getState().exam.time! - before);
    }
    expect(seen).toEqual(added);
    const total = added.reduce((a, b) => a + b, 0);
    // remaining and initial time rise together, so the time used stays the same
    expect(store.getState().exam.exam).toMatchObject({ time: 1000 + total, initialTime: 3600 + total });
    // The record says what its time now includes, for the next visit of the screen.
    const values = sequence.filter((v): v is number => typeof v === 'number');
    if (total > 0) expect(store.getState().exam.exam?.extraTimeSecs).toBe(Math.max(...values));
    expect(JSON.parse(localStorage.getItem('time')!)).toBe(1000 + total);
    expect(notices.filter((n) => n === 'The invigilator has extended your exam time.')).toHaveLength(
      added.filter(Boolean).length,
    );
  });

  it.each([
    ['granted before the first snapshot', 0, [300, 300], [300, 0]],
    ['already in the remaining time', 300, [300, 300], [0, 0]],
    ['granted twice, the first already included', 300, [300, 420], [0, 120]],
  ])('with a record that includes %s seconds: extension %s', (_label, recorded, sequence, added) => {
    const { store, ctx, apply } = screenWith(1000, 3600);
    ctx.baseline.current = recorded;
    const seen = sequence.map((extraTimeSecs) => {
      const before = store.getState().exam.time!;
      apply({ status: 'ACTIVE', extraTimeSecs });
      return store.getState().exam.time! - before;
    });
    expect(seen).toEqual(added);
  });

  it('adds to the store time as it is now, and takes 0 for a missing initial time', () => {
    const { store, apply } = screenWith(0, 3600);
    store.dispatch(setExam({ name: 'mock exam', sessionId: 'sess-1', time: 0 }));
    apply({ extraTimeSecs: 0 });
    apply({ extraTimeSecs: 120 });
    expect(store.getState().exam.time).toBe(120);
    expect(store.getState().exam.exam?.initialTime).toBe(120);
  });
});

describe('which snapshots apply', () => {
  it.each([
    ['same student and session', { studentId: 'stu-1', sessionId: 'sess-1' }, true],
    ['the catch-up reply (no student id)', { sessionId: 'sess-1' }, true],
    ['ids of another type', { studentId: 'stu-1', sessionId: 'sess-1' }, true],
    ['another student', { studentId: 'stu-2', sessionId: 'sess-1' }, false],
    ['another session', { studentId: 'stu-1', sessionId: 'sess-9' }, false],
    ['another session, no student id', { sessionId: 'sess-9' }, false],
  ])('%s: applied %s', (_label, ids, applies) => {
    const { store, apply, notices } = screenWith(1000);
    apply({ ...ids, status: 'ACTIVE', extraTimeSecs: 0 });
    apply({ ...ids, status: 'PAUSED', extraTimeSecs: 60 });
    expect(store.getState().exam.paused).toBe(applies);
    expect(store.getState().exam.time).toBe(applies ? 1060 : 1000);
    expect(notices.length > 0).toBe(applies);
  });

  it('does nothing without a snapshot or with a status it does not act on', () => {
    const { store, apply, calls, notices } = screenWith();
    apply(null);
    apply({ status: 'NOT_STARTED' });
    expect(store.getState().exam.paused).toBe(false);
    expect(calls).toEqual([]);
    expect(notices).toEqual([]);
  });

  it('compares ids as text, so a numeric id from the server matches', () => {
    const { store, ctx, apply } = screenWith();
    ctx.sessionId = '42';
    apply({ sessionId: 42 as unknown as string, status: 'PAUSED' });
    expect(store.getState().exam.paused).toBe(true);
  });
});

describe('pause and resume', () => {
  it('pauses and stops the ticker; resumes once with its notice and restarts it', () => {
    const { store, apply, calls, notices } = screenWith();
    apply({ status: 'ACTIVE' });
    expect(notices).toEqual([]); // active while not paused: nothing
    apply({ status: 'PAUSED' });
    apply({ status: 'PAUSED' });
    expect(store.getState().exam.paused).toBe(true);
    apply({ status: 'ACTIVE' });
    apply({ status: 'ACTIVE' });
    expect(store.getState().exam.paused).toBe(false);
    expect(notices).toEqual(['Your exam has been resumed.']);
    // Back from the pause, what was held back is saved at once.
    expect(calls).toEqual(['stopTicker', 'stopTicker', 'startTicker', 'save(paused=false)']);
  });
});

describe('hand-in by the server', () => {
  // "By the invigilator" only when the invigilator did it; the resync form does not say who.
  it.each([
    ['SUBMITTED', 'invigilator', 'Your exam has been submitted by the invigilator.'],
    ['FLAGGED', 'invigilator', 'Your exam has been flagged by the invigilator.'],
    ['SUBMITTED', 'violations', 'Your exam has been handed in.'],
    ['SUBMITTED', 'closing', 'Your exam has been handed in.'],
    ['FLAGGED', 'violations', 'Your exam has been flagged for review.'],
    ['SUBMITTED', undefined, 'Your exam has been handed in.'],
  ])('%s by %s: notice, save, one submission though delivered twice, then unpaused', (status, by, message) => {
    const { store, apply, calls, notices } = screenWith();
    store.dispatch(setPaused(true));
    apply({ status: 'PAUSED' });
    calls.length = 0;
    apply({ status, handedInBy: by });
    apply({ status, handedInBy: by });
    expect(calls).toEqual(['save(paused=true)', 'submit']);
    expect(notices).toEqual([message]);
    expect(store.getState().notification.result).toBe('error');
    expect(store.getState().exam.paused).toBe(false);
  });

  it('sends again when a later delivery finds the earlier hand-in failed', () => {
    const { apply, ctx, calls } = screenWith();
    apply({ status: 'SUBMITTED' });
    ctx.submitting.current = false; // the submission failed and is no longer on its way
    apply({ status: 'SUBMITTED' });
    expect(calls.filter((c) => c === 'submit')).toHaveLength(2);
  });
});
