// A sign-in that expires away from the paper: on the dashboard, on the briefing and at a sign-out
// with unsent answers the student is asked to sign in again (only as themselves), instead of
// reading the server's words, and what was refused goes again once they have; nothing is lost.
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../test/renderWithProviders';
import { permanent } from '../../../test/failures';
import { makeStore } from '../../../store/Store';
import { setExam, setResponse, setResponses } from '../../../store/ExamStore';
import { setStudent } from '../../../store/StudentStore';
import type { LoginApi } from '../../login/loginApi';
import Dashboard from '../../dashboard/Dashboard';
import type { DashboardApi } from '../../dashboard/dashboardApi';
import { EXAM_INFO_MESSAGES } from '../../dashboard/useExamInfo';
import { ExamBriefing } from '../../exam/briefing/ExamBriefing';
import type { BriefingApi } from '../../exam/briefing/briefingApi';
import { NOT_STARTED_SIGNED_OUT } from '../../exam/briefing/useBriefingSetup';
import StudentDetails from '../StudentDetails';
import type { SignOutApi } from '../signOutApi';
import { signedInAgain } from './signInLapse';
import { notThisStudentAway } from './signInAgainTexts';

const SERVER_WORDS = 'Your sign-in has expired. Please sign out and sign in again.';
const EXPIRED = () => permanent(SERVER_WORDS, 'UNAUTHENTICATED');
const ADA = {
  id: 'st1',
  studentId: 'ZS-100',
  firstName: 'ada',
  lastName: 'obi',
  school: { id: 'sch1', activeExam: { id: 'e1' } },
};

/** The sign-in screen's door: answers as `who` signs in. */
function signInAs(who: Record<string, unknown>) {
  const login: LoginApi = {
    studentLogin: vi.fn(async () => ({ token: 'fresh-token', student: who })),
    redeemExamCode: vi.fn(async () => ({ token: 'fresh-token', student: who, examMeta: {} })),
  };
  return login;
}

const prompt = () => screen.queryByRole('alertdialog', { name: 'Sign in again' });

async function signInWith(password: string) {
  const card = await screen.findByRole('alertdialog', { name: 'Sign in again' });
  fireEvent.change(within(card).getByLabelText('Password'), { target: { value: password } });
  fireEvent.click(within(card).getByRole('button', { name: 'Sign in' }));
  await act(async () => {});
}

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function signedIn() {
  localStorage.setItem('token', 'old-token');
  const store = makeStore();
  store.dispatch(setStudent(ADA));
  return store;
}

afterEach(() => {
  // The prompt's state outlives a screen: each test starts with nobody asked.
  act(() => signedInAgain());
  vi.restoreAllMocks();
});

describe('on the dashboard', () => {
  const EXAM = { id: 'e1', name: 'second term examination', settings: {}, types: [] };

  it.each([
    ['another student', { ...ADA, id: 'st2', firstName: 'tunde' }, false],
    ['the same student', ADA, true],
  ])('the exam info refused: asks to sign in again; %s signing in', async (_label, who, fetchedAgain) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const fetchExamInfo = vi.fn<DashboardApi['fetchExamInfo']>().mockRejectedValueOnce(EXPIRED());
    fetchExamInfo.mockResolvedValue(EXAM as never);
    const api: DashboardApi = { fetchExamInfo, fetchExistingSession: vi.fn(async () => null) };
    const store = signedIn();
    renderWithProviders(<Dashboard api={api} signInApi={signInAs(who)} />, { store, route: '/dashboard' });
    expect(await screen.findByRole('alertdialog', { name: 'Sign in again' })).toBeInTheDocument();
    expect(store.getState().notification.message).not.toContain(SERVER_WORDS);
    expect(within(prompt()!).getByText(/Student ID ZS-100/)).toBeInTheDocument();

    await signInWith('ada-2026');
    if (!fetchedAgain) {
      expect(within(prompt()!).getByRole('alert')).toHaveTextContent(notThisStudentAway('Ada Obi'));
      expect(localStorage.getItem('token')).toBe('old-token');
      return;
    }
    expect(prompt()).toBeNull();
    expect(localStorage.getItem('token')).toBe('fresh-token');
    await waitFor(() => expect(store.getState().notification.message).toBe(EXAM_INFO_MESSAGES.loaded));
    expect(fetchExamInfo).toHaveBeenCalledTimes(2);
  });
});

describe('on the briefing', () => {
  const EXAM = { name: 'first term examination', examId: 'e1', examTypeId: 't1', questionIds: ['p1'] };
  const SESSION = {
    sessionId: 'sess1',
    status: 'NOT_STARTED',
    timeAllowedSecs: 600,
    extraTimeSecs: 0,
    timeUsedSecs: 0,
  };
  const CONTENT = [
    {
      id: 'p1',
      paper: 'general paper',
      subject: { id: 's1', name: 'MATHS' },
      sections: [
        { id: 'a', name: 'A', questions: [{ id: 'q1', question: 'q1', options: ['x'], questionType: 'MCQ' }] },
      ],
    },
  ];

  it.each([
    ['signs in again: the start goes again and the paper is set up', true],
    ['puts it off: back on the dashboard, told why', false],
  ])('the start refused for the sign-in; the student %s', async (_label, signsIn) => {
    const startExamSession = vi.fn<BriefingApi['startExamSession']>().mockRejectedValueOnce(EXPIRED());
    startExamSession.mockResolvedValue(SESSION as never);
    const api: BriefingApi = {
      startExamSession,
      fetchExamQuestions: vi.fn(async () => CONTENT as never),
      beginExamSession: vi.fn(async () => null),
    };
    const store = signedIn();
    store.dispatch(setExam(EXAM));
    renderWithProviders(
      <>
        <Routes>
          <Route path="/briefing" element={<ExamBriefing api={api} signInApi={signInAs(ADA)} />} />
          <Route path="/dashboard" element={<p>dashboard</p>} />
        </Routes>
        <Where />
      </>,
      { store, route: '/briefing' },
    );
    await screen.findByRole('alertdialog', { name: 'Sign in again' });
    expect(screen.getByText('Preparing your exam…')).toBeInTheDocument();
    expect(store.getState().notification.message).not.toContain(SERVER_WORDS);

    if (signsIn) {
      await signInWith('ada-2026');
      await waitFor(() => expect(store.getState().exam.exam?.sessionId).toBe('sess1'));
      expect(startExamSession).toHaveBeenCalledTimes(2);
      expect(screen.getByTestId('where')).toHaveTextContent('/briefing');
      expect(screen.queryByText('Preparing your exam…')).toBeNull();
    } else {
      fireEvent.click(screen.getByRole('button', { name: 'Not now' }));
      await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent('/dashboard'));
      expect(store.getState().notification.message).toBe(NOT_STARTED_SIGNED_OUT);
      expect(startExamSession).toHaveBeenCalledTimes(1);
    }
  });
});

describe('signing out with answers the server does not have yet', () => {
  it('refused for the sign-in: asks to sign in again, then sends them and signs out', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const store = signedIn();
    store.dispatch(setExam({ name: 'Maths', sessionId: 's1', time: 600, initialTime: 600 }));
    store.dispatch(setResponses([[[{ subjectId: 'p', sectionId: 's', id: 'q1', answer: null }]]]));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    const tokens: Array<string | null> = [];
    const api: SignOutApi = {
      handleLogout: () => localStorage.removeItem('token'),
      resetApolloCache: async () => {},
      saveAnswers: async () => {
        tokens.push(localStorage.getItem('token'));
        if (localStorage.getItem('token') === 'old-token') throw EXPIRED();
      },
    };
    renderWithProviders(
      <>
        <Routes>
          <Route path="/dashboard" element={<StudentDetails signOutApi={api} signInApi={signInAs(ADA)} />} />
          <Route path="*" element={null} />
        </Routes>
        <Where />
      </>,
      { store, route: '/dashboard' },
    );
    fireEvent.click(screen.getByRole('button', { name: 'Logout' }));
    await screen.findByRole('alertdialog', { name: 'Sign in again' });
    expect(screen.getByTestId('where')).toHaveTextContent('/dashboard');

    await signInWith('ada-2026');
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
    expect(tokens).toEqual(['old-token', 'fresh-token']);
    // Sent before the sign-out: nothing is kept behind for next time.
    expect(localStorage.getItem('unsentAnswers:st1:s1')).toBeNull();
  });
});
