import { act, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Route, Routes, useLocation } from 'react-router-dom';
import pkg from '../../../package.json';
import { renderWithProviders } from '../../test/renderWithProviders';
import type { LoginApi } from './loginApi';
import Login from './Login';

const loginMock = vi.fn<LoginApi['studentLogin']>();
const redeemMock = vi.fn<LoginApi['redeemExamCode']>();
const api: LoginApi = { studentLogin: loginMock, redeemExamCode: redeemMock };

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function setup() {
  const user = userEvent.setup();
  const view = renderWithProviders(
    <>
      <Routes>
        <Route path="/" element={<Login api={api} />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </>,
  );
  return { user, ...view };
}

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const STUDENT = { id: 'st1', firstName: 'Ada', lastName: 'Obi', school: { activeExam: { id: 'e1' } } };
const EXAM_META = {
  name: 'Entrance',
  instructions: '<p>Go</p>',
  examId: 'e9',
  type: 'objective',
  examTypeId: 't9',
  typeSettings: null,
  cass: { id: 'c', name: 'Exam' },
  term: { id: 't', name: 'First' },
  settings: { timing: {} },
  questionIds: ['p1', 'p2'],
};

beforeEach(() => {
  loginMock.mockReset();
  redeemMock.mockReset();
});

const loginButton = () => screen.getByRole('button', { name: 'Login' });

describe('the sign-in screen', () => {
  it("names its heading as words a screen reader can say: the product's name, then its version", () => {
    setup();
    const heading = screen.getByRole('heading', { level: 1 });
    expect(heading.textContent).toMatch(/^TutovaKivra v\S+$/);
  });

  it("labels the name with the running version, package.json's outside the host", () => {
    setup();
    expect(screen.getByText(`v${pkg.version}`)).toHaveClass('login-version');
  });
});

describe('student sign-in', () => {
  it('sends nothing and shows no message for a one-character id; the empty password gives the button its disabled look', async () => {
    const { user, store } = setup();
    await user.type(screen.getByPlaceholderText('Student Id'), 'a');
    await user.type(screen.getByPlaceholderText('Password'), 'secret{Enter}');
    expect(loginMock).not.toHaveBeenCalled();
    expect(store.getState().notification.result).toBe('');
    expect(loginButton()).toHaveAttribute('type', 'submit');

    await user.clear(screen.getByPlaceholderText('Password'));
    expect(loginButton()).toHaveAttribute('type', 'button');
    expect(loginButton()).toHaveClass('login-button-disabled');
    expect(screen.getByPlaceholderText('Please enter a valid password')).toBeInTheDocument();
    await user.click(loginButton());
    expect(loginMock).not.toHaveBeenCalled();
  });

  it('sends the trimmed values, shows the loading notice, then stores the token and student and opens the dashboard', async () => {
    const reply = deferred<{ token: string; student: typeof STUDENT }>();
    loginMock.mockReturnValue(reply.promise);
    const { user, store } = setup();
    await user.type(screen.getByPlaceholderText('Student Id'), '  ab ');
    await user.type(screen.getByPlaceholderText('Password'), ' abc {Enter}');
    expect(loginMock).toHaveBeenCalledWith('ab', 'abc');
    expect(store.getState().notification).toMatchObject({ result: 'loading', message: 'Logging in...' });

    await act(async () => reply.resolve({ token: 'tok-1', student: STUDENT }));
    expect(localStorage.getItem('token')).toBe('tok-1');
    expect(store.getState().student.student).toEqual(STUDENT);
    expect(JSON.parse(localStorage.getItem('student')!)).toEqual(STUDENT);
    expect(store.getState().notification).toMatchObject({ result: 'success', message: 'Login successful' });
    expect(screen.getByTestId('where')).toHaveTextContent('/dashboard');
  });

  it("shows the server's refusal verbatim and keeps the form", async () => {
    loginMock.mockRejectedValue(new Error('Invalid student ID or password'));
    const { user, store } = setup();
    await user.type(screen.getByPlaceholderText('Student Id'), 'ab');
    await user.type(screen.getByPlaceholderText('Password'), 'wrong');
    await user.click(loginButton());
    await waitFor(() => expect(store.getState().notification.result).toBe('error'));
    expect(store.getState().notification.message).toBe('Invalid student ID or password');
    expect(localStorage.getItem('token')).toBeNull();
    expect(screen.getByDisplayValue('ab')).toBeInTheDocument();
    expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/);
  });

  it('sends a request per press; the first reply signs in and a later one changes nothing', async () => {
    const first = deferred<any>();
    const second = deferred<any>();
    loginMock.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const { user, store } = setup();
    await user.type(screen.getByPlaceholderText('Student Id'), 'ab');
    await user.type(screen.getByPlaceholderText('Password'), 'abc');
    await user.click(loginButton());
    await user.click(loginButton());
    expect(loginMock).toHaveBeenCalledTimes(2);
    await act(async () => second.resolve({ token: 'tok-second', student: STUDENT }));
    await act(async () => first.resolve({ token: 'tok-first', student: { ...STUDENT, id: 'other' } }));
    expect(localStorage.getItem('token')).toBe('tok-second');
    expect(store.getState().student.student?.id).toBe('st1');
  });
});

describe('exam code', () => {
  async function openCodeForm(user: ReturnType<typeof userEvent.setup>) {
    await user.click(screen.getByRole('button', { name: 'I have an exam code instead' }));
  }

  it('keeps both forms’ values when switching back and forth', async () => {
    const { user } = setup();
    await user.type(screen.getByPlaceholderText('Student Id'), 'stu-7');
    await openCodeForm(user);
    await user.type(screen.getByPlaceholderText('Exam Code'), 'ABCD');
    await user.click(screen.getByRole('button', { name: 'Back to student login' }));
    expect(screen.getByPlaceholderText('Student Id')).toHaveValue('stu-7');
    await openCodeForm(user);
    expect(screen.getByPlaceholderText('Exam Code')).toHaveValue('ABCD');
  });

  it('activates the button only for a 4-character code and two 2-character names; the box switches label, note and isResuming', async () => {
    const reply = deferred<any>();
    redeemMock.mockReturnValue(reply.promise);
    const { user, store } = setup();
    await openCodeForm(user);
    await user.type(screen.getByPlaceholderText('Exam Code'), 'ABC');
    await user.type(screen.getByPlaceholderText('First Name'), 'Jo');
    await user.type(screen.getByPlaceholderText('Last Name'), 'Li{Enter}');
    expect(screen.getByRole('button', { name: 'Continue' })).toHaveAttribute('type', 'button');
    expect(redeemMock).not.toHaveBeenCalled();

    await user.type(screen.getByPlaceholderText('Exam Code'), 'D');
    await user.click(screen.getByRole('checkbox'));
    expect(screen.getByText(/^Note: Enter the same exam code/)).toBeInTheDocument();
    const button = screen.getByRole('button', { name: 'Resume Exam' });
    expect(button).toHaveAttribute('type', 'submit');
    await user.click(button);
    expect(redeemMock).toHaveBeenCalledWith({ code: 'ABCD', firstName: 'Jo', lastName: 'Li', isResuming: true });
    expect(screen.getByRole('button', { name: 'Checking code…' })).toHaveAttribute('type', 'button');

    await act(async () =>
      reply.resolve({ token: 'tok-code', student: { id: 'w1', firstName: 'Jo', lastName: 'Li' }, examMeta: EXAM_META }),
    );
    expect(screen.getByTestId('where')).toHaveTextContent('/briefing');
    expect(store.getState().exam.exam).toEqual(EXAM_META);
    expect(JSON.parse(localStorage.getItem('exam')!)).toEqual(EXAM_META);
    expect(localStorage.getItem('token')).toBe('tok-code');
    // no success notice on this road
    expect(store.getState().notification.result).toBe('');
  });

  it.each([
    ['the server’s message', 'This exam code has already been used', 'This exam code has already been used'],
    ['"Invalid exam code" when the failure has no message', '', 'Invalid exam code'],
  ])('shows %s and lets the candidate try again', async (_, message, shown) => {
    redeemMock.mockRejectedValue(new Error(message));
    const { user, store } = setup();
    await openCodeForm(user);
    await user.type(screen.getByPlaceholderText('Exam Code'), 'WXYZ');
    await user.type(screen.getByPlaceholderText('First Name'), 'Jo');
    await user.type(screen.getByPlaceholderText('Last Name'), 'Li');
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    await waitFor(() => expect(store.getState().notification).toMatchObject({ result: 'error', message: shown }));
    expect(screen.getByRole('button', { name: 'Continue' })).toHaveAttribute('type', 'submit');
    expect(localStorage.getItem('token')).toBeNull();
  });
});
