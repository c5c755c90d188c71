import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Route, Routes, useLocation } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import { makeStore } from '../../store/Store';
import { setStudent } from '../../store/StudentStore';
import { setExam } from '../../store/ExamStore';
import { examPreferencesKey } from '../../store/storageKeys';
import { studentFields } from './studentFields';
import { signOut } from './signOut';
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
      api: {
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
      api: { handleLogout: () => {}, resetApolloCache: () => Promise.reject(new Error('boom')) },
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
});
