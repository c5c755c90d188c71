import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { Route, Routes, useNavigate } from 'react-router-dom';
import { setStudent } from '../../store/StudentStore';
import { STORAGE_KEYS } from '../../store/storageKeys';
import { makeStore } from '../../store/Store';
import type { StudentRecord } from '../../store/types';
import { renderWithProviders } from '../../test/renderWithProviders';
import { ExamGuideGate } from './ExamGuideGate';
import type { GuideApi } from './guideApi';
import { loadExamGuide } from './loadExamGuide';

const guide = () => screen.queryByRole('dialog');
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

let goTo: (path: string) => void = () => undefined;
function Steer() {
  goTo = useNavigate();
  return null;
}

function mount(student: StudentRecord | null, route = '/dashboard', outcome: 'ok' | 'fail' = 'ok') {
  if (student) localStorage.setItem(STORAGE_KEYS.student, JSON.stringify(student));
  const api: GuideApi = {
    dismissExamGuide: vi.fn(() => (outcome === 'ok' ? Promise.resolve() : Promise.reject(new Error('offline')))),
  };
  const view = renderWithProviders(
    <>
      <ExamGuideGate api={api} />
      <Steer />
      <Routes>
        <Route path="/practice" element={<p>practice screen</p>} />
        <Route path="*" element={<p>screen</p>} />
      </Routes>
    </>,
    { store: makeStore(), route },
  );
  return { ...view, api };
}

// The guide already fetched, as it is by the time a typed sign-in comes back (when it is fetched:
// ExamGuideGate.fetch.test.tsx).
beforeAll(async () => {
  await loadExamGuide();
});
beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => undefined));
afterEach(() => vi.restoreAllMocks());

describe('when the guide shows', () => {
  it.each([
    ['nobody signed in', null, false],
    ['a student who has not seen it', { id: 's1', hasSeenExamGuide: false }, true],
    ['a student with no flag', { id: 's1' }, true],
    ['a student who has seen it', { id: 's1', hasSeenExamGuide: true }, false],
    ['an exam-code candidate who has seen it', { id: 'c1', isExternalCandidate: true, hasSeenExamGuide: true }, true],
  ])('%s: %s', (_who, student, shows) => {
    mount(student);
    expect(guide() !== null).toBe(shows);
  });

  it('never over the paper: a candidate who reloads mid-exam stays on it, and sees it after the next sign-in', () => {
    const candidate = { id: 'c1', isExternalCandidate: true };
    const { store } = mount(candidate, '/exam');
    expect(guide()).toBeNull();
    act(() => goTo('/result'));
    expect(guide()).toBeNull();
    act(() => {
      store.dispatch({ type: 'student/logout' });
    });
    act(() => {
      store.dispatch(setStudent({ id: 'c2', isExternalCandidate: true }));
    });
    expect(guide()).not.toBeNull();
    act(() => goTo('/exam'));
    expect(guide()).toBeNull();
  });

  // The app opens on the sign-in screen with the record of whoever last signed in here (the app
  // was closed without a sign-out); the guide waits for the sign-in and follows the record it brings.
  it.each<[string, StudentRecord, StudentRecord, boolean]>([
    ['another student who has seen it', { id: 's1' }, { id: 's2', hasSeenExamGuide: true }, false],
    ['another student who has not', { id: 's1', hasSeenExamGuide: true }, { id: 's2' }, true],
    ['the same student, seen on another computer since', { id: 's1' }, { id: 's1', hasSeenExamGuide: true }, false],
    [
      'the same candidate again',
      { id: 'c1', isExternalCandidate: true },
      { id: 'c1', isExternalCandidate: true },
      true,
    ],
  ])('not over the sign-in screen; after it, for %s', (_who, stored, signedIn, shows) => {
    const { store } = mount(stored, '/');
    expect(guide()).toBeNull();
    fireEvent.keyDown(document.body, { key: 'a' });
    expect(guide()).toBeNull();
    act(() => {
      store.dispatch(setStudent(signedIn));
    });
    expect(guide()).toBeNull();
    act(() => goTo('/dashboard'));
    expect(guide() !== null).toBe(shows);
  });

  it('does not open or close when only the flags of the same student change', () => {
    const { store } = mount({ id: 's1', hasSeenExamGuide: true });
    act(() => {
      store.dispatch(setStudent({ id: 's1', hasSeenExamGuide: false }));
    });
    expect(guide()).toBeNull();
    act(() => {
      store.dispatch(setStudent({ id: 's2', hasSeenExamGuide: false }));
    });
    expect(guide()).not.toBeNull();
    act(() => {
      store.dispatch(setStudent({ id: 's2', hasSeenExamGuide: true }));
    });
    expect(guide()).not.toBeNull();
  });
});

describe('the guide', () => {
  it('walks five steps: no Back on the first, Got it and the practice button on the last', () => {
    mount({ id: 's1', hasSeenExamGuide: false });
    expect(screen.getByRole('heading', { name: 'Welcome to the CBT exam' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Back' })).toBeNull();
    for (let i = 0; i < 4; i += 1) press('Next');
    expect(screen.getByRole('heading', { name: 'Exam rules' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Next' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Got it' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Try a practice exam' })).toBeInTheDocument();
    press('Back');
    expect(screen.getByRole('heading', { name: 'Timer & submitting' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Try a practice exam' })).toBeNull();
    fireEvent.keyDown(guide()!, { key: 'Escape' }); // no key closes it
    expect(guide()).not.toBeNull();
  });

  it.each([
    ['Skip', []],
    ['Got it', ['Next', 'Next', 'Next', 'Next']],
  ])('"%s" records it as seen, here and on the server', async (button, before) => {
    const { store, api } = mount({ id: 's1', hasSeenExamGuide: false });
    before.forEach(press);
    press(button);
    expect(guide()).toBeNull();
    expect(store.getState().student.student?.hasSeenExamGuide).toBe(true);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.student)!).hasSeenExamGuide).toBe(true);
    expect(api.dismissExamGuide).toHaveBeenCalledTimes(1);
  });

  it('"Try a practice exam" closes it and opens the practice screen', () => {
    mount({ id: 's1', hasSeenExamGuide: false });
    for (let i = 0; i < 4; i += 1) press('Next');
    press('Try a practice exam');
    expect(guide()).toBeNull();
    expect(screen.getByText('practice screen')).toBeInTheDocument();
  });

  it('sends nothing for a candidate, and a failed send is only logged', async () => {
    const candidate = mount({ id: 'c1', isExternalCandidate: true });
    press('Skip');
    expect(candidate.api.dismissExamGuide).not.toHaveBeenCalled();
    expect(candidate.store.getState().student.student?.hasSeenExamGuide).toBeUndefined();
    candidate.unmount();

    const student = mount({ id: 's1', hasSeenExamGuide: false }, '/dashboard', 'fail');
    press('Skip');
    await act(async () => undefined);
    expect(console.warn).toHaveBeenCalledWith('[ExamGuideGate] dismissExamGuide failed:', 'offline');
    expect(student.store.getState().student.student?.hasSeenExamGuide).toBe(true);
  });
});
