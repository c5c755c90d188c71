import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setStudent } from '../../store/StudentStore';
import { STORAGE_KEYS } from '../../store/storageKeys';
import { makeStore } from '../../store/Store';
import type { StudentRecord } from '../../store/types';
import { useNavigate } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import type { GuideApi } from './guideApi';

// Each test starts a fresh page (its modules loaded anew), so nothing is fetched before it begins.
let loader: typeof import('./loadExamGuide');
const fetched = () => loader.loadedExamGuide() !== null;

const guide = () => screen.queryByRole('dialog');
/** Lets whatever the page fetched arrive and React draw it. */
const settle = async () => {
  for (let i = 0; i < 5; i += 1) await act(() => new Promise((r) => setTimeout(r, 0)));
};

let goTo: (path: string) => void = () => undefined;
function Steer() {
  goTo = useNavigate();
  return null;
}

/** The page starts on `route`: the sign-in screen, or (reloaded while signed in) the dashboard. */
async function startPage(student: StudentRecord | null, route = '/') {
  if (student) localStorage.setItem(STORAGE_KEYS.student, JSON.stringify(student));
  vi.resetModules();
  const { ExamGuideGate } = await import('./ExamGuideGate');
  loader = await import('./loadExamGuide');
  const api: GuideApi = { dismissExamGuide: vi.fn(() => Promise.resolve()) };
  return renderWithProviders(
    <>
      <ExamGuideGate api={api} />
      <Steer />
    </>,
    { store: makeStore(), route },
  );
}

/** What a sign-in does: the student's record, then the screen it leads to. */
function signIn(store: ReturnType<typeof makeStore>, student: StudentRecord) {
  act(() => {
    store.dispatch(setStudent(student));
  });
  act(() => goTo('/dashboard'));
}

beforeEach(() => localStorage.clear());
afterEach(() => localStorage.clear());

describe('when the page fetches the guide', () => {
  it.each([
    ['nobody signed in and nobody touches the sign-in screen', null],
    ['a student who has seen it, already signed in', { id: 's1', hasSeenExamGuide: true }],
  ])('not while %s', async (_who, student) => {
    await startPage(student);
    await settle();
    expect(fetched()).toBe(false);
    expect(guide()).toBeNull();
  });

  it.each([
    ['key', () => fireEvent.keyDown(document.body, { key: 'a' })],
    ['input', () => fireEvent.input(document.body)],
    ['press', () => fireEvent.pointerDown(document.body)],
  ])('at the first %s on the sign-in screen: it shows the moment the student signs in', async (_what, touch) => {
    const { store } = await startPage(null);
    await settle();
    expect(fetched()).toBe(false);
    touch();
    await vi.waitFor(() => expect(fetched()).toBe(true), { timeout: 10_000 });
    expect(guide()).toBeNull();
    signIn(store, { id: 's1', hasSeenExamGuide: false });
    expect(guide()).not.toBeNull();
  });

  it.each([
    ['a student who has not seen it', { id: 's1', hasSeenExamGuide: false }],
    ['an exam-code candidate', { id: 'c1', isExternalCandidate: true, hasSeenExamGuide: true }],
  ])('at once for %s already signed in when the page starts, shown when it arrives', async (_who, student) => {
    await startPage(student, '/dashboard');
    expect(await screen.findByRole('dialog', {}, { timeout: 10_000 })).toBeInTheDocument();
  });

  it('for a student who signs in with no input at all (no key reached the page): shown when it arrives', async () => {
    const { store } = await startPage(null);
    await settle();
    signIn(store, { id: 's1' });
    expect(fetched()).toBe(false);
    expect(await screen.findByRole('dialog', {}, { timeout: 10_000 })).toBeInTheDocument();
  });
});
