import { act, fireEvent } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../test/renderWithProviders';
import { makeStore } from '../../../store/Store';
import { setExam } from '../../../store/ExamStore';
import type { ExamRecord, SecuritySettings } from '../../../store/types';
import type { HostWindow } from '../../../host/hostWindow';
import { useProctoring, type ViolationReporter } from './useProctoring';
import { CLOSE_HELD_NOTICE } from './useLeaveWatch';
import { createLeaveTracker } from './leaveTracker';

/** A host that stands in for the real one: the test says when its window gains or loses the keyboard. */
function fakeHost(focusedAtStart = true) {
  let onFocus: ((focused: boolean) => void) | undefined;
  let onClose: (() => void) | undefined;
  const running: boolean[] = [];
  const host: HostWindow = {
    available: () => true,
    onFocusChange: (handler) => {
      onFocus = handler;
      return () => (onFocus = undefined);
    },
    onCloseHeld: (handler) => {
      onClose = handler;
      return () => (onClose = undefined);
    },
    isFocused: () => Promise.resolve(focusedAtStart),
    setPaperRunning: async (value) => void running.push(value),
  };
  return {
    host,
    running,
    focus: (focused: boolean) => act(async () => onFocus?.(focused)),
    closeRequest: () => act(async () => onClose?.()),
    listening: () => Boolean(onFocus && onClose),
  };
}

function Watched({ report, host }: { report: ViolationReporter; host: HostWindow }) {
  useProctoring({ reportViolation: report }, undefined, host);
  return <p>exam</p>;
}

async function mount(security: Record<string, unknown>, host: HostWindow) {
  const store = makeStore();
  store.dispatch(
    setExam({
      name: 'mock exam',
      sessionId: 'sess-1',
      settings: { security: security as SecuritySettings },
    } as ExamRecord),
  );
  const report = vi.fn(async () => ({ autoSubmitted: false }));
  const utils = renderWithProviders(
    <Routes>
      <Route path="/exam" element={<Watched report={report} host={host} />} />
    </Routes>,
    { store, route: '/exam' },
  );
  await act(async () => undefined); // the start-up focus question is answered
  const types = () => report.mock.calls.map((call) => (call as unknown as [{ type: string }])[0].type);
  return { ...utils, store, report, types, notice: () => store.getState().notification.message as string };
}

function setVisibility(state: 'hidden' | 'visible') {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  fireEvent(document, new Event('visibilitychange'));
}

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => undefined));
afterEach(() => {
  setVisibility('visible');
  vi.restoreAllMocks();
});

describe('leaving the window, as the host sees it', () => {
  it.each([
    [{ preventTabSwitch: true, trackFocusLoss: true }, ['tab_switch']],
    [{ trackFocusLoss: true }, ['focus_loss']],
    [{ preventCopyPaste: true }, []],
  ])('%j: the window losing the keyboard records %j, getting it back nothing', async (security, expected) => {
    const fake = fakeHost();
    const { types } = await mount(security, fake.host);
    await fake.focus(false);
    await fake.focus(true);
    expect(types()).toEqual(expected);
  });

  it('counts each leave once, when the page is also hidden, in either order', async () => {
    const fake = fakeHost();
    const { types, notice } = await mount({ preventTabSwitch: true }, fake.host);
    // Minimised: the keyboard goes, then the page is hidden; restored: visible, then the keyboard.
    await fake.focus(false);
    await act(async () => setVisibility('hidden'));
    await act(async () => setVisibility('visible'));
    await fake.focus(true);
    // Hidden first this time (another workspace), then the keyboard.
    await act(async () => setVisibility('hidden'));
    await fake.focus(false);
    await fake.focus(true);
    await act(async () => setVisibility('visible'));
    expect(types()).toEqual(['tab_switch', 'tab_switch']);
    expect(notice()).toBe('Security violation detected: tab_switch. Violation #2');
  });

  it('records a window that has already lost the keyboard when the paper opens', async () => {
    const fake = fakeHost(false);
    const { types } = await mount({ trackFocusLoss: true }, fake.host);
    expect(types()).toEqual(['focus_loss']);
    await fake.focus(true);
    await fake.focus(false);
    expect(types()).toEqual(['focus_loss', 'focus_loss']);
  });

  it('tells the host a paper runs while the screen is shown, and hears nothing after', async () => {
    const fake = fakeHost();
    const { unmount, report } = await mount({ preventTabSwitch: true }, fake.host);
    expect(fake.running).toEqual([true]);
    expect(fake.listening()).toBe(true);
    unmount();
    expect(fake.running).toEqual([true, false]);
    expect(fake.listening()).toBe(false);
    setVisibility('hidden');
    expect(report).not.toHaveBeenCalled();
  });
});

describe("the window manager's close during a paper", () => {
  it.each([
    [{ preventTabSwitch: true }, ['tab_switch']],
    [{}, []],
  ])('%j: tells the student the paper still runs and records %j', async (security, expected) => {
    const fake = fakeHost();
    const { types, notice, store } = await mount(security, fake.host);
    await fake.closeRequest();
    expect(types()).toEqual(expected);
    expect(notice()).toBe(CLOSE_HELD_NOTICE);
    expect(store.getState().notification.result).toBe('error');
  });
});

describe('the leave tracker', () => {
  it('calls back once per move from present to away', () => {
    const onLeave = vi.fn();
    const t = createLeaveTracker(onLeave);
    t.windowFocus(false);
    t.windowFocus(false); // the same state again
    t.pageVisible(false);
    expect(onLeave).toHaveBeenCalledTimes(1);
    t.windowFocus(true);
    expect(t.away()).toBe(true); // still hidden
    t.pageVisible(true);
    expect(t.away()).toBe(false);
    t.pageVisible(false);
    expect(onLeave).toHaveBeenCalledTimes(2);
  });
});
