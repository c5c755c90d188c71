import { act } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../test/renderWithProviders';
import { makeStore } from '../../../store/Store';
import type { ExamScreen } from '../ExamContext';
import { useLiveOverrides, type SessionResync } from './useLiveOverrides';

// The live channel itself is replaced: its state and its session view are set by the test.
const channel = vi.hoisted(() => {
  let state = 'disconnected';
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    set(next: string) {
      state = next;
      listeners.forEach((l) => l());
    },
    subscribe(l: () => void) {
      listeners.add(l);
      return () => listeners.delete(l);
    },
  };
});
vi.mock('../../hooks/useSocketConnectionState', async () => {
  const { useSyncExternalStore } = await import('react');
  const useChannelState = () => useSyncExternalStore(channel.subscribe, channel.get);
  return { default: useChannelState, useSocketConnectionState: useChannelState };
});
vi.mock('../../hooks/useStudentExamSession', () => {
  const hook = () => ({ sessionData: { session: null, stats: null }, error: null });
  return { default: hook, useStudentExamSession: hook };
});

// The exam record and the student come from the store; the screen gives only its entries.
function Screen({ resync }: { resync: SessionResync }) {
  const ticker = { current: true };
  const screen = {
    sync: {
      doSave: vi.fn(async () => undefined),
      stopSaveTicker: () => void (ticker.current = false),
      startSaveTicker: () => void (ticker.current = true),
      isSaveTickerRunning: () => ticker.current,
    },
    submission: { submitExam: vi.fn(async () => undefined), submittingRef: { current: false } },
  } as unknown as ExamScreen;
  useLiveOverrides(screen, { resyncSession: resync });
  return null;
}

const EXAM = { name: 'mock exam', sessionId: 'sess-1', examTypeId: 'type-1', time: 500, initialTime: 600 };

function mount(resync: SessionResync, exam: Record<string, unknown> = EXAM) {
  const store = makeStore();
  store.dispatch({ type: 'exam/setExam', payload: exam });
  store.dispatch({ type: 'student/setStudent', payload: { id: 'stu-1', firstName: 'ada', lastName: 'obi' } });
  return renderWithProviders(<Screen resync={resync} />, { store, route: '/exam' });
}

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
  channel.set('disconnected');
});

describe('catching up after the channel comes back', () => {
  it('asks once per return to "connected" and applies the reply', async () => {
    const resync = vi.fn<SessionResync>(async () => ({ sessionId: 'sess-1', status: 'PAUSED', extraTimeSecs: 0 }));
    const { store } = mount(resync);
    expect(resync).not.toHaveBeenCalled();
    await act(async () => channel.set('connected'));
    expect(resync).toHaveBeenCalledWith('type-1', 'stu-1');
    expect(store.getState().exam.paused).toBe(true);
    // Each notification of the channel comes in its own task, so each is drawn.
    for (const state of ['connected', 'reconnecting', 'error', 'reconnecting', 'connected', 'connected']) {
      await act(async () => channel.set(state));
    }
    expect(resync).toHaveBeenCalledTimes(2);
  });

  it('sends nothing when the channel is already up at entry', async () => {
    channel.set('connected');
    const resync = vi.fn<SessionResync>(async () => null);
    mount(resync);
    await act(async () => undefined);
    expect(resync).not.toHaveBeenCalled();
  });

  it('sends nothing without a session (a practice attempt)', async () => {
    const resync = vi.fn<SessionResync>(async () => null);
    mount(resync, { name: 'practice', practiceMode: true });
    await act(async () => channel.set('connected'));
    expect(resync).not.toHaveBeenCalled();
  });

  it('only warns in the console when the query fails', async () => {
    const resync = vi.fn<SessionResync>(async () => {
      throw new Error('Failed to fetch');
    });
    const { store } = mount(resync);
    await act(async () => channel.set('connected'));
    expect(console.warn).toHaveBeenCalledWith('Resync after reconnect failed:', 'Failed to fetch');
    expect(store.getState().exam.paused).toBe(false);
  });

  it('grants, once, an extension that the stored time does not include yet (granted during a reload)', async () => {
    // The record says its time includes no extra time; the first thing heard says 300.
    const resync = vi.fn<SessionResync>(async () => ({ sessionId: 'sess-1', status: 'ACTIVE', extraTimeSecs: 300 }));
    const { store } = mount(resync, { ...EXAM, extraTimeSecs: 0 });
    await act(async () => channel.set('connected'));
    expect(store.getState().exam.time).toBe(800);
    expect(store.getState().exam.exam).toMatchObject({ initialTime: 900, extraTimeSecs: 300 });
    await act(async () => channel.set('disconnected'));
    await act(async () => channel.set('connected'));
    expect(store.getState().exam.time).toBe(800);
  });

  it('without a record of its extra time, takes the first reply as the baseline, then grants a later rise', async () => {
    const replies = [
      { sessionId: 'sess-1', status: 'ACTIVE', extraTimeSecs: 300 },
      { sessionId: 'sess-1', status: 'ACTIVE', extraTimeSecs: 420 },
    ];
    const resync = vi.fn<SessionResync>(async () => replies.shift() ?? null);
    const { store } = mount(resync);
    await act(async () => channel.set('connected'));
    expect(store.getState().exam.time).toBe(500);
    await act(async () => channel.set('disconnected'));
    await act(async () => channel.set('connected'));
    expect(store.getState().exam.time).toBe(620);
    expect(store.getState().notification.message).toBe('The invigilator has extended your exam time.');
  });
});
