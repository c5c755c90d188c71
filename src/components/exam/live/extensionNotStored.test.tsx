// Extra time from the invigilator arriving while this computer's storage is full: the clock
// takes it, the student is told it could not be stored, nothing crashes, and a reload gets the
// same extension back once from the server's figure.
import { act, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeStore } from '../../../store/Store';
import { setExam, setTimeLeft } from '../../../store/ExamStore';
import { fillStorage, freeStorage } from '../../../test/fillStorage';
import { renderWithProviders } from '../../../test/renderWithProviders';
import Time from '../Time';
import {
  applyLiveOverride,
  EXTENDED_NOT_STORED,
  recordedExtraTime,
  type LiveOverrideContext,
} from './applyLiveOverride';

type Store = ReturnType<typeof makeStore>;

function contextFor(store: Store, baseline: number | null): LiveOverrideContext {
  return {
    dispatch: store.dispatch,
    studentId: 'stu-1',
    sessionId: 'sess-1',
    isPaused: () => store.getState().exam.paused,
    getTime: () => store.getState().exam.time,
    getExam: () => store.getState().exam.exam,
    baseline: { current: baseline },
    submitting: { current: false },
    stopSaveTicker: () => undefined,
    startSaveTicker: () => undefined,
    isSaveTickerRunning: () => true,
    doSave: async () => undefined,
    submitExam: async () => undefined,
  };
}

/** Full storage, down to its last character: a record that grows by one no longer fits. */
function fillToTheBrim(): string[] {
  const added = fillStorage();
  for (const key of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') {
    try {
      localStorage.setItem(key, '');
      added.push(key);
    } catch {
      break;
    }
  }
  return added;
}

const stored = (key: string) => JSON.parse(localStorage.getItem(key)!);
const shown = () => screen.getByRole('timer').querySelector('.time-value')!.textContent;

let filler: string[] = [];
beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  freeStorage(filler);
  filler = [];
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('extra time that storage cannot take', () => {
  it('goes to the clock without the crash screen; the student is told; a reload adds it once again', () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'mock exam', sessionId: 'sess-1', time: 100, initialTime: 600, extraTimeSecs: 0 }));
    renderWithProviders(<Time />, { store, route: '/exam' });
    filler = fillToTheBrim();

    expect(() =>
      act(() => applyLiveOverride({ sessionId: 'sess-1', extraTimeSecs: 300 }, contextFor(store, 0))),
    ).not.toThrow();
    expect(store.getState().exam.time).toBe(400);
    expect(store.getState().exam.exam).toMatchObject({ initialTime: 900, extraTimeSecs: 300 });
    expect(store.getState().notification).toMatchObject({ result: 'error', message: EXTENDED_NOT_STORED });
    expect(shown()).toBe('0:6:40');

    act(() => void vi.advanceTimersByTime(20_000));
    expect(shown()).toBe('0:6:20');
    expect(store.getState().exam.time).toBe(380);
    // Storage still holds the pair from before the extension, even once there is room again.
    freeStorage(filler);
    filler = [];
    act(() => void vi.advanceTimersByTime(10_000));
    expect(store.getState().exam.time).toBe(370);
    expect(stored('time')).toBe(100);
    expect(stored('exam')).toMatchObject({ time: 100, initialTime: 600, extraTimeSecs: 0 });

    // A reload: the stored pair, then the server's extra time adds the extension once.
    const reloaded = makeStore();
    const ctx = contextFor(reloaded, recordedExtraTime(reloaded.getState().exam.exam));
    applyLiveOverride({ sessionId: 'sess-1', extraTimeSecs: 300 }, ctx);
    applyLiveOverride({ sessionId: 'sess-1', extraTimeSecs: 300 }, ctx);
    expect(reloaded.getState().exam.time).toBe(400);
    expect(stored('exam')).toMatchObject({ time: 400, extraTimeSecs: 300 });
  });

  it('a record stored later stores the time again', () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'mock exam', sessionId: 'sess-1', time: 100, initialTime: 600, extraTimeSecs: 0 }));
    filler = fillToTheBrim();
    applyLiveOverride({ sessionId: 'sess-1', extraTimeSecs: 60 }, contextFor(store, 0));
    freeStorage(filler);
    filler = [];
    // A second extension, with room: the whole record goes to storage, and the time with it.
    applyLiveOverride({ sessionId: 'sess-1', extraTimeSecs: 120 }, contextFor(store, 60));
    expect(stored('exam')).toMatchObject({ time: 220, initialTime: 720, extraTimeSecs: 120 });
    store.dispatch(setTimeLeft(210));
    expect(stored('time')).toBe(210);
  });

  it('the time left refused by storage: the count goes on in the store and the page does not crash', () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'mock exam', sessionId: 'sess-1', time: 30, initialTime: 600 }));
    const write = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
      if (key === 'time') throw new DOMException('full', 'QuotaExceededError');
      write.call(this, key, value);
    });
    renderWithProviders(<Time />, { store, route: '/exam' });
    act(() => void vi.advanceTimersByTime(30_000));
    expect(store.getState().exam.time).toBe(0);
    expect(shown()).toBe('0:0:00');
    expect(stored('time')).toBe(30);
  });
});
