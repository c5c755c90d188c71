import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Route, Routes, useLocation } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import { permanent, transient } from '../../test/failures';
import type { ExamRecord } from '../../store/types';
import type { PaperResult, ResultSummary } from './historyTypes';
import { heldText, when } from './historyText';
import type { MyResultsApi } from './myResultsApi';
import MyResults from './MyResults';
import { NO_SCORES_TEXT } from './OneResult';
import { WITHHELD_TEXT } from './ResultTable';

const listMock = vi.fn<MyResultsApi['fetchMyResults']>();
const paperMock = vi.fn<MyResultsApi['fetchMyResult']>();
const api: MyResultsApi = { fetchMyResults: listMock, fetchMyResult: paperMock };

const SUBMITTED = '2026-02-10T10:30:00.000Z';
const RELEASES = '2026-04-01T08:00:00.000Z';

const ROWS: ResultSummary[] = [
  {
    sessionId: 's-dated',
    examName: 'mid-term test',
    paperName: 'objective paper',
    submittedAt: SUBMITTED,
    released: false,
    releasesOn: RELEASES,
    percentage: null,
  },
  {
    sessionId: 's-held',
    examName: 'continuous assessment',
    paperName: null,
    submittedAt: SUBMITTED,
    released: false,
    releasesOn: null,
    percentage: null,
  },
  {
    sessionId: 's-bare',
    examName: 'quiz',
    paperName: 'paper 1',
    submittedAt: SUBMITTED,
    released: true,
    releasesOn: null,
    percentage: null,
  },
  {
    sessionId: 's-score',
    examName: 'first term',
    paperName: 'paper 1',
    submittedAt: SUBMITTED,
    released: true,
    releasesOn: null,
    percentage: 33.333,
  },
];

const GRADES = [
  { id: 'g1', attempts: 1, subject: { name: 'mathematics' }, percentage: 50, totalPoints: 6, totalQuestions: 4 },
];
const REVIEW = [
  {
    id: 'r1',
    number: 1,
    subjectName: 'mathematics',
    question: '<p>12 × 12?</p>',
    questionType: 'MCQ',
    options: ['124', '144'],
    studentAnswer: '144',
    answered: true,
    correctAnswer: null,
    isCorrect: null,
    pending: false,
  },
  {
    id: 'r2',
    number: 2,
    subjectName: 'mathematics',
    question: '<p>Explain.</p>',
    questionType: 'SHORT_ANSWER',
    options: [],
    studentAnswer: '<p>mine</p>',
    answered: true,
    pending: true,
  },
];

const paperOf = (extra: Partial<PaperResult>): PaperResult => ({
  sessionId: 's1',
  examName: 'mock examination',
  paperName: 'objective paper',
  submittedAt: SUBMITTED,
  released: true,
  releasesOn: null,
  showScore: true,
  showCorrectAnswers: false,
  grades: GRADES,
  review: REVIEW,
  ...extra,
});

// The exam in the store shows everything; the history must go by each paper's own flags.
const OPEN_EXAM: ExamRecord = { name: 'current', settings: { grading: { showScore: true, showCorrectAnswers: true } } };

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function open(route: string, exam: ExamRecord | null = OPEN_EXAM) {
  localStorage.setItem('token', 'tok');
  localStorage.setItem('student', JSON.stringify({ id: 'st1', firstName: 'grace', lastName: 'adeyemi' }));
  if (exam) localStorage.setItem('exam', JSON.stringify(exam));
  const user = userEvent.setup();
  renderWithProviders(
    <>
      <Routes>
        <Route path="/my-results" element={<MyResults api={api} />} />
        <Route path="/my-results/:sessionId" element={<MyResults api={api} />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </>,
    { route },
  );
  return user;
}

const where = () => screen.getByTestId('where').textContent;
const rowOf = (name: RegExp) => screen.getByRole('link', { name });

beforeEach(() => {
  listMock.mockReset();
  paperMock.mockReset();
});

describe('the list of handed-in papers', () => {
  it('shows each row with its title, hand-in line and release mark, in the server order', async () => {
    listMock.mockResolvedValue(ROWS);
    open('/my-results');
    expect(screen.getByRole('heading', { name: 'My results' })).toBeInTheDocument();
    expect(screen.getByText('Loading your results…')).toBeInTheDocument();
    const links = await screen.findAllByRole('link');
    expect(links.map((l) => l.getAttribute('href'))).toEqual(ROWS.map((r) => `/my-results/${r.sessionId}`));

    const handed = `Handed in ${when(SUBMITTED)}`;
    const dated = rowOf(/Mid-term Test - Objective Paper/);
    expect(dated).toHaveTextContent(`${handed} · ${heldText(RELEASES)}`);
    expect(dated).toHaveTextContent(/Results come out .+\.Not out yet$/);
    expect(rowOf(/Continuous Assessment/)).toHaveTextContent(
      `Continuous Assessment${handed} · Your school hasn't released the results yet.Not out yet`,
    );
    expect(rowOf(/Quiz - Paper 1/)).toHaveTextContent(`Quiz - Paper 1${handed}Released`);
    expect(rowOf(/First Term - Paper 1/)).toHaveTextContent(`First Term - Paper 1${handed}33.33%`);
    expect(listMock).toHaveBeenCalledTimes(1);
  });

  it('says when nothing was handed in', async () => {
    listMock.mockResolvedValue([]);
    open('/my-results');
    expect(await screen.findByText("You haven't handed in any exam papers yet.")).toBeInTheDocument();
    expect(screen.queryByRole('list')).toBeNull();
  });

  it("shows the failure's message and asks again on Try again", async () => {
    listMock.mockRejectedValueOnce(transient('Failed to fetch')).mockResolvedValueOnce(ROWS.slice(3));
    const user = open('/my-results');
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Failed to fetch');
    await user.click(within(alert).getByRole('button', { name: 'Try again' }));
    expect(await screen.findByRole('link', { name: /First Term/ })).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(listMock).toHaveBeenCalledTimes(2);
  });

  it('leads back to the dashboard', async () => {
    listMock.mockResolvedValue([]);
    const user = open('/my-results');
    await user.click(screen.getByRole('button', { name: 'Back to dashboard' }));
    expect(where()).toBe('/dashboard');
  });

  it('asks the server again on every return from a paper, and the keyboard lands on that paper', async () => {
    listMock
      .mockResolvedValueOnce(ROWS)
      .mockResolvedValueOnce(ROWS.map((r) => ({ ...r, released: true, percentage: 70 })));
    paperMock.mockResolvedValue(paperOf({ sessionId: 's-held', released: false }));
    const user = open('/my-results');
    await user.click(await screen.findByRole('link', { name: /Continuous Assessment/ }));
    expect(where()).toBe('/my-results/s-held');
    expect(paperMock).toHaveBeenCalledWith('s-held');
    await user.click(screen.getByRole('button', { name: 'All my results' }));
    const row = await screen.findByRole('link', { name: /Continuous Assessment.*70%/ });
    expect(listMock).toHaveBeenCalledTimes(2);
    expect(row).toHaveFocus();
  });
});

describe('one paper', () => {
  it('shows "Loading…", then the grade table and the review by the paper\'s own flags', async () => {
    paperMock.mockResolvedValue(paperOf({}));
    open('/my-results/s1');
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Mock Examination - Objective Paper' })).toBeInTheDocument();
    expect(screen.getByText(`Handed in ${when(SUBMITTED)}`)).toBeInTheDocument();
    expect(screen.getByRole('table')).toBeInTheDocument();
    expect(screen.getByText('Attempt 1 · Your answers are listed below.')).toBeInTheDocument();
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual([
      'All2',
      'Not answered0',
      'Waiting for teacher1',
    ]);
    expect(screen.queryByText('Correct answer')).toBeNull();
  });

  it.each([
    [
      'correct answers withheld while the stored exam shows them',
      paperOf({ review: [], showCorrectAnswers: false }),
      OPEN_EXAM,
      'Attempt 1 · Contact your school for a detailed breakdown.',
    ],
    [
      'correct answers shown while the stored exam hides them',
      paperOf({ review: [], showCorrectAnswers: true }),
      { settings: { grading: { showScore: false, showCorrectAnswers: false } } },
      'Attempt 1 · Your detailed answers are available from your school.',
    ],
  ])('goes by the paper, not the stored exam: %s', async (_what, paper, exam, footer) => {
    paperMock.mockResolvedValue(paper);
    open('/my-results/s1', exam);
    expect(await screen.findByText(footer)).toBeInTheDocument();
    expect(screen.getByRole('table')).toBeInTheDocument();
    expect(screen.queryByRole('tablist')).toBeNull();
  });

  it.each([
    [
      'not released, with a date',
      paperOf({ released: false, releasesOn: RELEASES, showScore: false }),
      `${heldText(RELEASES)} Check back later.`,
    ],
    [
      'not released, no date',
      paperOf({ released: false, showScore: false }),
      "Your school hasn't released the results yet. Check back later.",
    ],
    ['released, scores not shown', paperOf({ showScore: false }), NO_SCORES_TEXT],
    ['released, every percentage withheld', paperOf({ grades: [{ ...GRADES[0], percentage: null }] }), WITHHELD_TEXT],
  ])('%s: the message instead of the table, the review still shown', async (_what, paper, text) => {
    paperMock.mockResolvedValue(paper);
    open('/my-results/s1');
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.getByRole('heading', { name: 'Review your answers' })).toBeInTheDocument();
  });

  it('leaves the review out when the paper has none', async () => {
    paperMock.mockResolvedValue(paperOf({ review: [] }));
    open('/my-results/s1');
    await screen.findByRole('table');
    expect(screen.queryByRole('heading', { name: 'Review your answers' })).toBeNull();
  });

  it.each([
    ['an empty reply', () => paperMock.mockResolvedValue(null), 'Result not found.'],
    ['a failure without a message', () => paperMock.mockRejectedValue(new Error('')), 'Result not found.'],
    [
      "the server's refusal",
      () => paperMock.mockRejectedValue(permanent('Not signed in.', 'UNAUTHENTICATED')),
      'Not signed in.',
    ],
  ])('%s shows its text and no Try again', async (_what, arrange, text) => {
    arrange();
    open('/my-results/nope');
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(screen.queryByRole('button', { name: 'Try again' })).toBeNull();
    expect(screen.getByRole('button', { name: 'All my results' })).toHaveFocus();
  });
});
