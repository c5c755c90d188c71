import { act } from '@testing-library/react';
import { renderHookWithStore } from '../../test/renderWithProviders';
import { makeStore } from '../../store/Store';
import { setNotification } from '../../store/NotificationStore';
import type { StudentRecord } from '../../store/types';
import type { DashboardApi } from './dashboardApi';
import { EXAM_INFO_MESSAGES as M, useExamInfo } from './useExamInfo';

const fetchMock = vi.fn<DashboardApi['fetchExamInfo']>();
const api: DashboardApi = { fetchExamInfo: fetchMock, fetchExistingSession: vi.fn() };

const pupil: StudentRecord = { id: 'st1', school: { activeExam: { id: 'e1' } }, class: { class: { class: 1 } } };
const walkUp: StudentRecord = { id: 'st9', school: { id: 'sc1', name: 'School' } };
const EXAM = { id: 'e1', name: 'first term', types: [] };

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(student: StudentRecord, carried?: { result: string; message: string }) {
  const store = makeStore();
  if (carried) store.dispatch(setNotification(carried));
  const notices: string[] = [];
  store.subscribe(() => {
    const { result, message } = store.getState().notification;
    const line = `${result}: ${message}`;
    if (result && notices[notices.length - 1] !== line) notices.push(line);
  });
  const hook = renderHookWithStore(() => useExamInfo(student, api), store);
  return { store, notices, hook };
}

const flush = () => act(async () => {});
// Time moves in steps of at most 1 s so that React re-arms the watcher between steps.
async function advance(ms: number) {
  for (let left = ms; left > 0; left -= 1_000) {
    await act(async () => void (await vi.advanceTimersByTimeAsync(Math.min(1_000, left))));
  }
}

beforeEach(() => {
  vi.useFakeTimers();
  fetchMock.mockReset();
});
afterEach(() => vi.useRealTimers());

describe('exam info fetch and re-fetch watcher', () => {
  it('retries 10 s after each failure, four times, then gives up and sends nothing more', async () => {
    fetchMock.mockRejectedValue(new Error('Server unreachable'));
    const { notices } = setup(pupil);
    await flush();
    expect(notices).toEqual(['error: Server unreachable. Retrying…']);

    await advance(9_999);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    await advance(1);
    expect(fetchMock).toHaveBeenCalledTimes(2);

    await advance(60_000);
    expect(fetchMock).toHaveBeenCalledTimes(5);
    const retryNotices = ['loading: ' + M.refetching, 'error: Server unreachable. Retrying…'];
    expect(notices).toEqual([
      'error: Server unreachable. Retrying…',
      ...retryNotices,
      ...retryNotices,
      ...retryNotices,
      'loading: ' + M.refetching,
      'error: ' + M.givenUp,
    ]);
    await advance(120_000);
    expect(fetchMock).toHaveBeenCalledTimes(5);
  });

  it('uses the fall-back text for a failure without a message and stops once a re-fetch succeeds', async () => {
    fetchMock.mockRejectedValueOnce(new Error('')).mockResolvedValueOnce(EXAM);
    const { notices, hook } = setup(pupil);
    await flush();
    expect(notices).toEqual(['error: Could not get exam info. Retrying…']);
    expect(hook.result.current.fetching).toBe(false);
    await advance(10_000);
    expect(hook.result.current.exam).toEqual(EXAM);
    expect(notices.slice(1)).toEqual(['loading: ' + M.refetching, 'success: ' + M.loaded]);
    await advance(60_000);
    expect(fetchMock).toHaveBeenCalledTimes(2);
  });

  it('starts a re-fetch beside a first fetch that has not answered after 10 s, and ignores the late failure', async () => {
    const first = deferred<typeof EXAM>();
    fetchMock.mockReturnValueOnce(first.promise).mockResolvedValueOnce(EXAM);
    const { notices, hook } = setup(pupil);
    expect(hook.result.current.fetching).toBe(true);
    await advance(10_000);
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(hook.result.current.exam).toEqual(EXAM);
    await act(async () => first.reject(new Error('timed out')));
    expect(notices).toEqual(['loading: ' + M.refetching, 'success: ' + M.loaded]);
  });

  it('tells a student whose school runs no exam, once, without re-fetching', async () => {
    fetchMock.mockRejectedValue(new Error('Exam not found'));
    const { notices, hook } = setup(walkUp);
    await flush();
    await advance(60_000);
    expect(notices).toEqual(['error: ' + M.noExam]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(hook.result.current.hasExam).toBe(false);
    // the exam input leaves the missing exam id out
    expect(fetchMock).toHaveBeenCalledWith({ queryType: 'cbt' });
  });

  it('drops a reply that arrives after the screen was left, and its timers', async () => {
    const refetch = deferred<typeof EXAM>();
    fetchMock.mockRejectedValueOnce(new Error('down')).mockReturnValueOnce(refetch.promise);
    const { store, hook } = setup(pupil);
    await flush();
    await advance(10_000);
    hook.unmount();
    const before = store.getState().notification;
    await act(async () => refetch.reject(new Error('still down')));
    await advance(60_000);
    expect(store.getState().notification).toEqual(before);
    expect(fetchMock).toHaveBeenCalledTimes(2);
  });

  it.each([
    [
      'an error notice brought from another screen stays',
      { result: 'error', message: 'Maximum violations reached. Exam auto-submitted.' },
      'error',
    ],
    [
      'a success notice brought from another screen is replaced',
      { result: 'success', message: 'Login successful' },
      'success',
    ],
  ])('on the first load, %s', async (_name, carried, expected) => {
    fetchMock.mockResolvedValueOnce(EXAM);
    const { store, hook } = setup(pupil, carried);
    await flush();
    expect(hook.result.current.exam).toEqual(EXAM);
    const { result, message } = store.getState().notification;
    expect(result).toBe(expected);
    expect(message).toBe(expected === 'error' ? carried.message : M.loaded);
  });
});
