import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Route, Routes, useLocation } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import { makeStore } from '../../store/Store';
import { setStudent } from '../../store/StudentStore';
import { setExam, setResponse, setResponses } from '../../store/ExamStore';
import type { SaveExamSessionInput } from '../query/saveInput';
import type { SignOutApi } from './signOutApi';
import { readUnsentAnswers } from '../../store/unsentAnswers';
import { examPreferencesKey } from '../../store/storageKeys';
import { studentFields } from './studentFields';
import { ANSWERS_NOT_KEPT, ANSWERS_NOT_SAVED, LOGGED_OUT_MESSAGE, signOut } from './signOut';
import { lateAnswersNotice } from '../exam/logic/saveRefusal';
import { fillStorage } from '../../test/fillStorage';
import StudentDetails from './StudentDetails';

const pupil = {
  id: 'st1',
  firstName: 'ADA',
  lastName: 'obi  eze',
  dob: '2010-12-05',
  sex: 'female',
  department: 'science',
  image: 'data:image/png;base64,AAAA',
  class: { class: { id: 'c1', class: 1 } },
  school: { educationSystem: { classes: ['jss1', 'senior secondary 2'] } },
};

describe('studentFields', () => {
  it.each([
    ['before the birth month', new Date(2026, 10, 30), '15'],
    ['in the birth month, before the birthday', new Date(2026, 11, 1), '16'],
    ['in January', new Date(2026, 0, 31), '15'],
  ])('age %s', (_, now, age) => {
    expect(studentFields(pupil, 'Senior Secondary 2', now).find((f) => f.label === 'Age:')?.value).toBe(age);
  });

  it('shows a walk-up candidate with empty age, class and department and "Nill" for sex', () => {
    expect(studentFields({ firstName: 'jo', lastName: 'li' }, '')).toEqual([
      { label: 'Full Name:', value: 'Jo Li' },
      { label: 'Age:', value: '' },
      { label: 'Sex:', value: 'Nill' },
      { label: 'Class:', value: '' },
      { label: 'Department:', value: '' },
    ]);
  });
});

it('draws the photo, the cased name and the class from the school list', () => {
  localStorage.setItem('student', JSON.stringify(pupil));
  renderWithProviders(<StudentDetails />);
  expect(screen.getByRole('heading', { level: 3, name: 'Ada Obi Eze' })).toBeInTheDocument();
  expect(screen.getByAltText('Student pic')).toHaveAttribute('src', pupil.image);
  expect(screen.getByText('Senior Secondary 2')).toBeInTheDocument();
  expect(screen.getByText('Female')).toBeInTheDocument();
});

describe('sign-out', () => {
  function signedInStore() {
    localStorage.setItem('token', 'tok');
    localStorage.setItem(examPreferencesKey('st1'), '{"autoAdvance":false}');
    localStorage.setItem('calcExpr', '2+2');
    const store = makeStore();
    store.dispatch(setStudent(pupil));
    store.dispatch(setExam({ name: 'Exam', examId: 'e1', sessionId: 's1', time: 300 }));
    return store;
  }

  it('runs its six steps in order, awaiting the cache before the notice, and forgets every local key', async () => {
    const store = signedInStore();
    const steps: string[] = [];
    let releaseCache!: () => void;
    const done = signOut({
      navigate: (path) => steps.push(`navigate ${path}`),
      dispatch: ((action: { type: string }) => {
        steps.push(action.type);
        return store.dispatch(action as any);
      }) as typeof store.dispatch,
      getState: store.getState,
      api: {
        saveAnswers: () => Promise.reject(new Error('not asked: nothing is unsent')),
        handleLogout: () => {
          steps.push('handleLogout');
          localStorage.removeItem('token');
        },
        resetApolloCache: () =>
          new Promise<void>((resolve) => {
            steps.push('resetApolloCache');
            releaseCache = resolve;
          }),
      },
    });
    expect(steps).toEqual(['navigate /', 'handleLogout', 'student/logout', 'exam/resetExam', 'resetApolloCache']);
    expect(store.getState().notification.result).toBe('');
    releaseCache();
    await done;
    expect(steps.at(-1)).toBe('notification/setNotification');
    expect(store.getState().notification).toMatchObject({ result: 'success', message: 'Logged out successfully' });
    expect(localStorage.length).toBe(0);
    expect(store.getState().student.student).toEqual({});
    expect(store.getState().exam.exam).toEqual({});
  });

  it('still shows the notice when emptying the cache fails', async () => {
    const store = signedInStore();
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await signOut({
      navigate: () => {},
      dispatch: store.dispatch,
      getState: store.getState,
      api: {
        handleLogout: () => {},
        resetApolloCache: () => Promise.reject(new Error('boom')),
        saveAnswers: async () => {},
      },
    });
    expect(store.getState().notification.message).toBe('Logged out successfully');
    log.mockRestore();
  });

  it('the Logout button leaves for the sign-in screen with nothing stored', async () => {
    const store = signedInStore();
    function Where() {
      return <p data-testid="where">{useLocation().pathname}</p>;
    }
    renderWithProviders(
      <>
        <Routes>
          <Route path="/dashboard" element={<StudentDetails />} />
          <Route path="*" element={null} />
        </Routes>
        <Where />
      </>,
      { store, route: '/dashboard' },
    );
    await userEvent.setup().click(screen.getByRole('button', { name: 'Logout' }));
    expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/);
    expect(localStorage.length).toBe(0);
    expect(store.getState().notification.message).toBe('Logged out successfully');
  });

  describe('with answers the server does not have yet', () => {
    function withUnsentAnswer() {
      const store = signedInStore();
      store.dispatch(setResponses([[[{ subjectId: 'p', sectionId: 's', id: 'q1', answer: null }]]]));
      store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
      const saves: SaveExamSessionInput[] = [];
      const api = (outcome: 'taken' | 'offline'): SignOutApi => ({
        handleLogout: () => localStorage.removeItem('token'),
        resetApolloCache: async () => {},
        saveAnswers: async (input) => {
          saves.push(input);
          if (outcome === 'offline') throw new Error('Failed to fetch');
        },
      });
      return { store, saves, api };
    }

    function mountPanel(store: ReturnType<typeof makeStore>, api: SignOutApi) {
      function Where() {
        return <p data-testid="where">{useLocation().pathname}</p>;
      }
      renderWithProviders(
        <>
          <Routes>
            <Route path="/dashboard" element={<StudentDetails signOutApi={api} />} />
            <Route path="*" element={null} />
          </Routes>
          <Where />
        </>,
        { store, route: '/dashboard' },
      );
    }

    it('sends them first and signs out once the server has taken them, keeping nothing behind', async () => {
      const { store, saves, api } = withUnsentAnswer();
      mountPanel(store, api('taken'));
      await userEvent.setup().click(screen.getByRole('button', { name: 'Logout' }));
      await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
      expect(saves).toHaveLength(1);
      expect(saves[0].responses).toEqual([{ subjectId: 'p', sectionId: 's', id: 'q1', answer: 'A' }]);
      expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/);
      expect(localStorage.length).toBe(0);
    });

    // The paper was handed in (or ran out of time) while the answers waited: they are not "unsaved"
    // answers to keep for next time; the server holds them, or kept the late ones for the invigilator.
    it.each([
      [
        'handed in, the answer refused as late',
        'HANDED_IN',
        ['q1'],
        `${LOGGED_OUT_MESSAGE}. ${lateAnswersNotice([1])}`,
      ],
      ['handed in, the server holding it already', 'HANDED_IN', [], LOGGED_OUT_MESSAGE],
      [
        'out of time, the answer refused as late',
        'TIME_UP',
        ['q1'],
        `${LOGGED_OUT_MESSAGE}. ${lateAnswersNotice([1])}`,
      ],
    ])('with the paper %s, signs out at once and says what counted', async (_label, reason, lateQuestionIds, told) => {
      const { store } = withUnsentAnswer();
      const refusal = Object.assign(new Error('refused'), {
        graphQLErrors: [{ message: 'refused', extensions: { reason, lateQuestionIds } }],
      });
      const done = await signOut({
        navigate: () => {},
        dispatch: store.dispatch,
        getState: store.getState,
        api: { handleLogout: () => {}, resetApolloCache: async () => {}, saveAnswers: () => Promise.reject(refusal) },
      });
      expect(done).toBe('signedOut');
      expect(readUnsentAnswers('st1', 's1')).toEqual([]);
      expect(store.getState().notification.message).toBe(told);
    });

    // Storage full as the student signs out anyway: what the sign-out clears makes the room; when
    // even that does not (other students' kept answers fill it), the student stays signed in, told.
    it.each([
      ['other records fill it', 'filler', 'signedOut'],
      ["other students' kept answers fill it", 'unsentAnswers:stu-9:', 'notKept'],
    ] as const)(
      'with storage full (%s), they are kept or the student stays signed in',
      async (_label, filler, outcome) => {
        const { store, api } = withUnsentAnswer();
        fillStorage(filler);
        const log = vi.spyOn(console, 'error').mockImplementation(() => {});
        const where: string[] = [];
        const done = await signOut({
          navigate: (path) => where.push(path),
          dispatch: store.dispatch,
          getState: store.getState,
          confirmed: true,
          api: api('offline'),
        });
        log.mockRestore();
        expect(done).toBe(outcome);
        if (outcome === 'signedOut') {
          expect(readUnsentAnswers('st1', 's1').map((e) => e.answer)).toEqual(['A']);
          expect(where).toEqual(['/']);
          return;
        }
        expect(where).toEqual([]);
        expect(localStorage.getItem('token')).toBe('tok');
        expect(store.getState().student.student?.id).toBe('st1');
        expect(store.getState().exam.responses[0][0][0].answer).toBe('A');
        expect(store.getState().notification).toMatchObject({ result: 'error', message: ANSWERS_NOT_KEPT });
      },
    );

    it('when they cannot be sent, says so and signs out only after confirming, keeping them for next time', async () => {
      const { store, api } = withUnsentAnswer();
      mountPanel(store, api('offline'));
      const user = userEvent.setup();
      await user.click(screen.getByRole('button', { name: 'Logout' }));
      expect(await screen.findByRole('alertdialog')).toHaveTextContent(ANSWERS_NOT_SAVED);
      expect(screen.getByTestId('where')).toHaveTextContent('/dashboard');
      expect(localStorage.getItem('token')).toBe('tok');

      await user.click(screen.getByRole('button', { name: 'Stay signed in' }));
      expect(screen.queryByRole('alertdialog')).toBeNull();
      expect(screen.getByTestId('where')).toHaveTextContent('/dashboard');

      await user.click(screen.getByRole('button', { name: 'Logout' }));
      await user.click(await screen.findByRole('button', { name: 'Sign out anyway' }));
      await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
      expect(Object.keys({ ...localStorage })).toEqual(['unsentAnswers:st1:s1']);
      expect(readUnsentAnswers('st1', 's1')).toEqual([
        {
          subjectId: 'p',
          sectionId: 's',
          id: 'q1',
          answer: 'A',
          base: null,
          changedAt: expect.any(Number),
          countedSecs: expect.any(Number),
          number: 1,
        },
      ]);
    });
  });
});
