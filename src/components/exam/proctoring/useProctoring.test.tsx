import { act, fireEvent, screen as view } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../test/renderWithProviders';
import { makeStore } from '../../../store/Store';
import { setExam, setResult } from '../../../store/ExamStore';
import type { ExamRecord, SecuritySettings } from '../../../store/types';
import { useProctoring, type ViolationReporter } from './useProctoring';

// The hook reads the exam record (settings, session id) from the store.
function Watched({ report }: { report: ViolationReporter }) {
  useProctoring({ reportViolation: report });
  return (
    <div>
      <textarea aria-label="notes" defaultValue="notes text" />
      <div contentEditable suppressContentEditableWarning data-testid="editor" />
    </div>
  );
}

// Settings are taken as the server might send them, including values that are not booleans.
const examWith = (security: Record<string, unknown>, sessionId: string | null = 'sess-1'): ExamRecord => ({
  name: 'mock exam',
  sessionId: sessionId ?? undefined,
  settings: { security: security as SecuritySettings },
});

function mount(exam: ExamRecord, report: ViolationReporter = vi.fn(async () => ({ autoSubmitted: false }))) {
  const store = makeStore();
  store.dispatch(setExam(exam));
  const utils = renderWithProviders(
    <Routes>
      <Route path="/exam" element={<Watched report={report} />} />
      <Route path="/result" element={<p>result screen</p>} />
    </Routes>,
    { store, route: '/exam' },
  );
  return { ...utils, report };
}

const notice = (store: { getState(): any }) => store.getState().notification;

function hidePage() {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
  fireEvent(document, new Event('visibilitychange'));
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
  fireEvent(document, new Event('visibilitychange'));
}

/** Dispatches a cancellable event on `target` and tells whether anything cancelled it. */
function cancelled(target: EventTarget, type: string, init: EventInit = {}) {
  const event =
    type === 'contextmenu'
      ? new MouseEvent(type, { bubbles: true, cancelable: true, ...init })
      : new Event(type, { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('which setting records what', () => {
  const ALL = { preventTabSwitch: true, trackFocusLoss: true, preventCopyPaste: true };
  it.each([
    // settings, what happens, violations reported, default cancelled
    [{ preventTabSwitch: true, trackFocusLoss: true }, 'hide', ['tab_switch'], false],
    [{ trackFocusLoss: true }, 'hide', ['focus_loss'], false],
    [{ trackFocusLoss: true }, 'paste', [], false],
    [{ preventCopyPaste: true }, 'hide', [], false],
    [{}, 'copy', [], false],
    [{ preventCopyPaste: true }, 'copy', ['copy_paste'], true],
    [{ preventCopyPaste: true }, 'cut', ['copy_paste'], true],
    [{ preventCopyPaste: true }, 'paste', ['copy_paste'], true],
    [{ preventCopyPaste: true }, 'contextmenu', [], true],
    [{}, 'contextmenu', [], false],
    [{ preventCopyPaste: 'yes' }, 'paste', ['copy_paste'], true],
    [{ preventCopyPaste: false, trackFocusLoss: null }, 'paste', [], false],
    [ALL, 'contextmenu', [], true],
  ])('%j: %s → %j (cancelled: %s)', async (security, what, types, expectCancelled) => {
    const { report, store } = mount(examWith(security));
    let wasCancelled = false;
    await act(async () => {
      if (what === 'hide') hidePage();
      else wasCancelled = cancelled(view.getByLabelText('notes'), what);
    });
    expect(wasCancelled).toBe(expectCancelled);
    expect((report as any).mock.calls.map(([input]: any) => input)).toEqual(
      types.map((type) => ({ sessionId: 'sess-1', type })),
    );
    expect(notice(store).message).toBe(types.length ? `Security violation detected: ${types[0]}. Violation #1` : '');
  });

  it('stops clipboard events at the window, before an editor below sees them', async () => {
    mount(examWith({ preventCopyPaste: true }));
    const editorSaw = vi.fn();
    const editor = view.getByTestId('editor');
    editor.addEventListener('paste', editorSaw);
    editor.addEventListener('cut', editorSaw);
    await act(async () => {
      cancelled(editor, 'paste');
      cancelled(editor, 'cut');
    });
    expect(editorSaw).not.toHaveBeenCalled();
  });
});

describe('recording', () => {
  it('numbers five pastes 1 to 5 and reports each at once', async () => {
    const { report, store } = mount(examWith({ preventCopyPaste: true }));
    const seen: string[] = [];
    for (let i = 0; i < 5; i += 1) {
      await act(async () => void cancelled(view.getByLabelText('notes'), 'paste'));
      seen.push(notice(store).message);
    }
    expect(seen).toEqual([1, 2, 3, 4, 5].map((n) => `Security violation detected: copy_paste. Violation #${n}`));
    expect(notice(store).result).toBe('error');
    expect(report).toHaveBeenCalledTimes(5);
  });

  it('shows but never reports a violation of a practice attempt (no session)', async () => {
    const { report, store } = mount(examWith({ preventTabSwitch: true }, null));
    await act(async () => hidePage());
    expect(notice(store).message).toBe('Security violation detected: tab_switch. Violation #1');
    expect(report).not.toHaveBeenCalled();
  });

  it('leaves for the result screen with its notice when the server handed the paper in', async () => {
    const { store } = mount(
      examWith({ preventTabSwitch: true }),
      vi.fn(async () => ({ autoSubmitted: true })),
    );
    // An earlier paper's result, still stored, must not pass for this one's.
    act(() => {
      store.dispatch(setResult({ grades: [{ id: 'earlier paper', percentage: 91 }] }));
    });
    await act(async () => hidePage());
    expect(view.getByText('result screen')).toBeInTheDocument();
    expect(notice(store)).toMatchObject({
      result: 'error',
      message: 'Maximum violations reached. Exam auto-submitted.',
    });
    expect(store.getState().exam.result).toEqual([]); // the reply holds no result: none is left
    expect(localStorage.getItem('result')).toBeNull();
  });

  it('only warns in the console when the report fails, and sends it once', async () => {
    const report = vi.fn(async () => {
      throw new Error('Failed to fetch');
    });
    const { store } = mount(examWith({ preventTabSwitch: true }), report);
    await act(async () => hidePage());
    expect(console.warn).toHaveBeenCalledWith('reportViolation error:', 'Failed to fetch');
    expect(report).toHaveBeenCalledTimes(1);
    expect(notice(store).message).toBe('Security violation detected: tab_switch. Violation #1');
    expect(view.queryByText('result screen')).toBeNull();
  });
});

describe('full screen', () => {
  let inFullscreen: Element | null;
  let requests: number;
  beforeEach(() => {
    inFullscreen = null;
    requests = 0;
    Object.defineProperty(document, 'fullscreenElement', { configurable: true, get: () => inFullscreen });
    Object.defineProperty(document, 'onfullscreenchange', { configurable: true, value: null, writable: true });
    document.documentElement.requestFullscreen = vi.fn(() => {
      requests += 1;
      return Promise.reject(new TypeError('Permissions check failed'));
    });
  });
  afterEach(() => {
    delete (document as any).fullscreenElement;
    delete (document as any).onfullscreenchange;
    delete (document.documentElement as any).requestFullscreen;
  });

  it('asks at entry, records each exit and asks again, ignoring refusals', async () => {
    const { report, unmount } = mount(examWith({ fullscreenMode: true }));
    expect(requests).toBe(1);
    await act(async () => {
      inFullscreen = document.documentElement;
      fireEvent(document, new Event('fullscreenchange'));
    });
    expect(report).not.toHaveBeenCalled();
    await act(async () => {
      inFullscreen = null;
      fireEvent(document, new Event('fullscreenchange'));
    });
    expect(report).toHaveBeenCalledWith({ sessionId: 'sess-1', type: 'exited_fullscreen' });
    expect(requests).toBe(2);
    unmount();
    fireEvent(document, new Event('fullscreenchange'));
    expect(report).toHaveBeenCalledTimes(1);
  });

  it('does not ask without the setting', () => {
    mount(examWith({ preventCopyPaste: true }));
    expect(requests).toBe(0);
  });
});

describe('inspector shortcut and leaving the screen', () => {
  it.each([
    [{ key: 'I', ctrlKey: true, shiftKey: true }, true],
    [{ key: 'i', ctrlKey: true, shiftKey: true }, true],
    [{ key: 'I', ctrlKey: false, shiftKey: true }, false],
    [{ key: 'i', ctrlKey: true, shiftKey: false }, false],
    [{ key: 'ArrowLeft', altKey: true }, true],
    [{ key: 'ArrowRight', altKey: true }, true],
    [{ key: 'ArrowLeft' }, false],
    [{ key: 'ArrowLeft', altKey: true, ctrlKey: true }, false],
  ])('%j is cancelled: %s, whatever the settings, and records nothing', (init, expected) => {
    const { report, store } = mount(examWith({}));
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(expected);
    expect(report).not.toHaveBeenCalled();
    expect(notice(store).message).toBe('');
  });

  it('removes every watch when the screen is left', async () => {
    const { report, unmount } = mount(examWith({ preventTabSwitch: true, preventCopyPaste: true }));
    unmount();
    hidePage();
    const target = document.body;
    expect(cancelled(target, 'paste')).toBe(false);
    expect(cancelled(target, 'contextmenu')).toBe(false);
    const key = new KeyboardEvent('keydown', {
      bubbles: true,
      cancelable: true,
      key: 'I',
      ctrlKey: true,
      shiftKey: true,
    });
    document.body.dispatchEvent(key);
    expect(key.defaultPrevented).toBe(false);
    expect(report).not.toHaveBeenCalled();
  });
});
