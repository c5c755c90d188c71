import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Route, Routes, useLocation } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import type { StudentRecord } from '../../store/types';
import type { DashboardApi } from './dashboardApi';
import type { ExamInfo, ExistingSession } from './types';
import Dashboard from './Dashboard';

const examMock = vi.fn<DashboardApi['fetchExamInfo']>();
const sessionMock = vi.fn<DashboardApi['fetchExistingSession']>();
const api: DashboardApi = { fetchExamInfo: examMock, fetchExistingSession: sessionMock };

const EXAM: ExamInfo = {
  id: 'e1',
  name: 'second term examination',
  instructions: '<p>Answer <b>all</b> questions</p>',
  examCategory: 'INTERNAL',
  cass: { id: 'ca', name: 'Exam' },
  term: { id: 't2', name: 'Second' },
  settings: { access: { maxAttempts: 1, allowedClasses: [], allowedStudents: [], excludedStudents: [] } },
  types: [
    {
      id: 'obj',
      type: 'objective paper',
      timeAllowed: 5400,
      settings: { submission: { autoSubmitOnTimeUp: true } },
      questions: [
        { id: 'pm', paper: 'paper 1', totalQuestions: 40, subject: { id: 'math', name: 'mathematics' } },
        { id: 'pb', paper: null, totalQuestions: 30, subject: { id: 'bio', name: 'biology' } },
      ],
    },
    {
      id: 'art',
      type: 'arts',
      timeAllowed: 600,
      questions: [{ id: 'pa', paper: 'p1', totalQuestions: 5, subject: { id: 'fa', name: 'fine art' } }],
    },
  ],
};

const STUDENT: StudentRecord = {
  id: 'st1',
  firstName: 'ada',
  lastName: 'van der berg',
  subjects: [{ id: 'math' }],
  class: { class: { id: 'c1', class: 0 } },
  school: { activeExam: { id: 'e1' }, educationSystem: { classes: ['jss1'] } },
};

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function setup(student: StudentRecord = STUDENT, exam: ExamInfo = EXAM) {
  examMock.mockResolvedValue(exam);
  localStorage.setItem('token', 'tok');
  localStorage.setItem('student', JSON.stringify(student));
  const user = userEvent.setup();
  const view = renderWithProviders(
    <>
      <Routes>
        <Route path="/dashboard" element={<Dashboard api={api} />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </>,
    { route: '/dashboard' },
  );
  return { user, ...view };
}

function deferred<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((res) => {
    resolve = res;
  });
  return { promise, resolve };
}

const session = (status: string, attemptNumber: number): ExistingSession => ({
  sessionId: 's',
  status,
  attemptNumber,
  override: null,
});
const select = () => screen.getByRole('combobox', { name: 'Exam type' });

beforeEach(() => {
  examMock.mockReset();
  sessionMock.mockReset();
});

it('lists every paper type with its time and the papers, and shows the instructions', async () => {
  setup();
  expect(await screen.findByRole('heading', { name: 'Second Term Examination' })).toBeInTheDocument();
  expect(screen.getByRole('heading', { name: 'Welcome back, Van Der Berg' })).toBeInTheDocument();
  expect(screen.getByText('Time: 1 hrs 30 mins')).toBeInTheDocument();
  expect(screen.getByText('Mathematics - Paper 1')).toBeInTheDocument();
  expect(screen.getByText(/^Biology -\s*$/)).toBeInTheDocument();
  expect(screen.getByText('Time: 0 hrs 10 mins')).toBeInTheDocument();
  expect(screen.getByText('all').tagName).toBe('B');
  expect(
    within(select())
      .getAllByRole('option')
      .map((o) => o.textContent),
  ).toEqual(['Select Exam Type', 'Objective Paper', 'Arts']);
});

it('checks the session on choosing a type, shows the attempt badge, and hands the briefing its record', async () => {
  const reply = deferred<ExistingSession | null>();
  sessionMock.mockReturnValue(reply.promise);
  const { user, store } = setup();
  await screen.findByRole('heading', { name: 'Second Term Examination' });
  await user.selectOptions(select(), 'obj');
  expect(sessionMock).toHaveBeenCalledWith('obj', 'st1');
  expect(screen.getByRole('button', { name: 'Checking…' })).toBeDisabled();

  await act(async () => reply.resolve(session('ACTIVE', 1)));
  expect(screen.getByText('Session in progress · attempt 1')).toBeInTheDocument();
  await user.click(screen.getByRole('button', { name: 'Resume Test' }));

  expect(screen.getByTestId('where')).toHaveTextContent('/briefing');
  expect(store.getState().exam.exam).toEqual({
    name: EXAM.name,
    instructions: EXAM.instructions,
    examId: 'e1',
    type: 'objective paper',
    examTypeId: 'obj',
    typeSettings: EXAM.types![0].settings,
    cass: EXAM.cass,
    term: EXAM.term,
    settings: EXAM.settings,
    questionIds: ['pm'],
  });
  expect(store.getState().notification.result).toBe('');
});

it('disables Start once every attempt is used and hides the badge after going back to "Select Exam Type"', async () => {
  sessionMock.mockResolvedValue(session('SUBMITTED', 0));
  const { user, store } = setup();
  await screen.findByRole('heading', { name: 'Second Term Examination' });
  await user.selectOptions(select(), 'obj');
  expect(await screen.findByText('1/1 attempts used')).toBeInTheDocument();
  expect(screen.getByRole('button', { name: 'Attempts Used' })).toBeDisabled();

  await user.selectOptions(select(), '');
  expect(screen.queryByText('1/1 attempts used')).not.toBeInTheDocument();
  await user.click(screen.getByRole('button', { name: 'Start Test' }));
  expect(store.getState().notification).toMatchObject({ result: 'error', message: 'Select an exam to start' });
  expect(screen.getByTestId('where')).toHaveTextContent('/dashboard');
});

it('keeps a student with no registered subject under the type on the dashboard, storing nothing', async () => {
  sessionMock.mockResolvedValue(null);
  const { user, store } = setup();
  await screen.findByRole('heading', { name: 'Second Term Examination' });
  await user.selectOptions(select(), 'art');
  await user.click(await screen.findByRole('button', { name: 'Start Test' }));
  expect(store.getState().notification.message).toBe(
    'You are not currently registered for any subjects under this paper type. Please contact your school administrator.',
  );
  expect(screen.getByTestId('where')).toHaveTextContent('/dashboard');
  expect(localStorage.getItem('exam')).toBeNull();
});

it('counts a failed session check as never attempted and drops the reply to an earlier choice', async () => {
  const stale = deferred<ExistingSession | null>();
  sessionMock.mockReturnValueOnce(stale.promise).mockRejectedValueOnce(new Error('network down'));
  const { user, store } = setup();
  await screen.findByRole('heading', { name: 'Second Term Examination' });
  await user.selectOptions(select(), 'art');
  await user.selectOptions(select(), 'obj');
  await waitFor(() => expect(screen.getByRole('button', { name: 'Start Test' })).toBeEnabled());
  await act(async () => stale.resolve(session('SUBMITTED', 1)));
  expect(screen.queryByText(/attempts? used/)).not.toBeInTheDocument();
  expect(screen.getByRole('button', { name: 'Start Test' })).toBeEnabled();
  expect(store.getState().notification.result).toBe('success');
});

it('shows only the reason to a student the exam is not for', async () => {
  setup(STUDENT, { ...EXAM, settings: { access: { allowedClasses: [{ id: 'c7' }] } } });
  expect(await screen.findByText('This exam is not for your class.')).toBeInTheDocument();
  expect(screen.queryByRole('combobox')).not.toBeInTheDocument();
  expect(screen.queryByRole('button', { name: 'Start Test' })).not.toBeInTheDocument();
});

it('tells a walk-up candidate with no active exam so, in both boxes', async () => {
  examMock.mockRejectedValue(new Error('Exam not found'));
  localStorage.setItem('token', 'tok');
  localStorage.setItem(
    'student',
    JSON.stringify({ id: 'w1', firstName: 'Jo', lastName: 'Li', school: { id: 's', name: 'S' } }),
  );
  const { store } = renderWithProviders(<Dashboard api={api} />, { route: '/dashboard' });
  await waitFor(() => expect(store.getState().notification.message).toBe("Couldn't find any exam for your school."));
  expect(
    screen.getAllByText("Your school doesn't have an active exam. Contact your school administrator for more info."),
  ).toHaveLength(2);
});
