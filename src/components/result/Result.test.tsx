import { fireEvent, screen, within } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import { Result } from './Result';
import { ResultTable } from './ResultTable';

function renderResult(result: unknown, exam: Record<string, unknown> = {}) {
  return renderWithProviders(
    <Routes>
      <Route path="/result" element={<Result />} />
      <Route path="/dashboard" element={<p>dashboard</p>} />
    </Routes>,
    {
      route: '/result',
      preloadedState: {
        student: { student: { id: 'st1', firstName: 'ada', lastName: 'obi' } } as any,
        exam: {
          exam,
          questions: [],
          responses: [],
          time: 0,
          result,
          paused: false,
          isDirty: false,
          lastSyncedAt: null,
        } as any,
      },
    },
  );
}

const GRADES = [
  { id: 'g1', attempts: 1, subject: { name: 'MATHEMATICS' }, percentage: 80, totalPoints: 50, totalQuestions: 20 },
  { id: 'g2', attempts: 1, subject: { name: 'english language' }, percentage: 40, totalPoints: 50, totalQuestions: 25 },
];

const REVIEW = [
  {
    id: 'r1',
    number: 1,
    subjectName: 'mathematics',
    sectionName: 'a',
    question: '<p>2 + 2?</p>',
    questionType: 'MCQ',
    options: ['3', '<p>4</p>', '5'],
    studentAnswer: '3',
    answered: true,
    correctAnswer: '4',
    isCorrect: false,
    score: 0,
    maxScore: 1,
  },
  {
    id: 'r2',
    number: 2,
    subjectName: 'mathematics',
    sectionName: 'a',
    question: 'Capital?',
    questionType: 'MCQ',
    options: ['Abuja', 'Lagos'],
    studentAnswer: '<p>Abuja  </p>',
    answered: true,
    correctAnswer: 'Abuja',
    isCorrect: true,
    score: 1,
    maxScore: 1,
  },
  {
    id: 'r3',
    number: 3,
    subjectName: 'mathematics',
    sectionName: 'a',
    question: 'Explain.',
    questionType: 'ESSAY',
    options: [],
    studentAnswer: null,
    answered: false,
    correctAnswer: 'Covers x',
    isCorrect: false,
    score: 0,
    maxScore: 2,
  },
  {
    id: 'r4',
    number: 4,
    subjectName: 'mathematics',
    sectionName: 'a',
    question: 'Describe.',
    questionType: 'SHORT_ANSWER',
    options: [],
    studentAnswer: '<p>mine</p>',
    answered: true,
    pending: true,
    isCorrect: null,
    feedback: null,
  },
];

describe('Result', () => {
  it.each([[[]], [{ review: [] }]])('goes to the dashboard without grades (%j)', (result) => {
    renderResult(result);
    expect(screen.getByText('dashboard')).toBeInTheDocument();
  });

  it('shows the grades with the overall score, letter grades and footer, then the review', () => {
    renderResult({ grades: GRADES, review: REVIEW });
    expect(
      screen.getByText('You have successfully completed your exam. This is how you performed.'),
    ).toBeInTheDocument();
    const rows = screen
      .getAllByRole('row')
      .slice(1)
      .map((r) =>
        within(r)
          .getAllByRole('cell')
          .map((c) => c.textContent),
      );
    expect(rows).toEqual([
      ['Mathematics', '20', '50', '80%', 'A'],
      ['English Language', '25', '50', '40%', 'F'],
    ]);
    expect(screen.getByText('Overall Score').parentElement).toHaveTextContent('60%Overall ScoreB');
    expect(screen.getByText('Attempt 1 · Your answers are listed below.')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Review your answers' })).toBeInTheDocument();
  });

  it('shows a single grade record as one row and an empty list as the no-data text', () => {
    const { unmount } = renderWithProviders(
      <ResultTable result={{ grades: { ...GRADES[0], totalQuestions: null } } as any} />,
    );
    expect(screen.getAllByRole('row')).toHaveLength(2);
    expect(screen.getByRole('cell', { name: '—' })).toBeInTheDocument();
    unmount();
    renderResult({ grades: [] });
    expect(screen.getByText('No result data available. Please contact your school administrator.')).toBeInTheDocument();
  });

  it.each([
    [
      'scores hidden by the exam',
      { grades: GRADES, review: REVIEW },
      { settings: { grading: { showScore: false } } },
      'Your response has been submitted successfully. For details on your performance, kindly reach out to your school administrator.',
    ],
    [
      'percentages withheld',
      { grades: GRADES.map((g) => ({ ...g, percentage: null })), review: REVIEW },
      {},
      'Your exam has been submitted successfully. Results will be released by your school administrator.',
    ],
  ])('%s: no table, the review still shown', (_name, result, exam, text) => {
    renderResult(result, exam);
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.getByText('Question 1')).toBeInTheDocument();
  });

  it('filters by tab and marks the chosen and correct options on plain text', () => {
    renderResult({ grades: GRADES, review: REVIEW });
    const tabs = screen.getAllByRole('tab');
    expect(tabs.map((t) => t.textContent)).toEqual([
      'All4',
      'Wrong1',
      'Correct1',
      'Not answered1',
      'Waiting for teacher1',
    ]);
    expect(tabs[0]).toHaveAttribute('aria-selected', 'true');

    const first = screen.getByText('Question 1').closest('article')!;
    expect(within(first).getByText('0/1 mark')).toBeInTheDocument();
    const option = (card: HTMLElement, letter: string) => within(card).getByText(letter).closest('li')!;
    expect(option(first, 'A')).toHaveTextContent('Your answer');
    expect(option(first, 'A')).toHaveClass('review-card-option-wrong');
    expect(option(first, 'B')).toHaveTextContent('Correct answer');
    const second = screen.getByText('Question 2').closest('article')!;
    expect(option(second, 'A')).toHaveTextContent('Your answerCorrect answer');

    const essay = screen.getByText('Question 3').closest('article')!;
    expect(within(essay).getByText('0/2 marks')).toBeInTheDocument();
    expect(within(essay).getByText('What a good answer covers')).toBeInTheDocument();
    expect(within(essay).queryByText('Your answer')).toBeNull();

    fireEvent.click(screen.getByRole('tab', { name: /Waiting for teacher/ }));
    expect(screen.getByRole('tab', { name: /Waiting for teacher/ })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getAllByRole('article')).toHaveLength(1);
    expect(screen.getByText('Waiting for your teacher to mark')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: /Correct/ }));
    expect(screen.getByText('Question 2')).toBeInTheDocument();
    expect(screen.queryByText('Question 1')).toBeNull();
  });

  it('says so when a tab has nothing to show', () => {
    renderResult({ grades: GRADES, review: [REVIEW[1]] });
    fireEvent.click(screen.getByRole('tab', { name: /Not answered/ }));
    expect(screen.getByText('No questions here.')).toBeInTheDocument();
  });

  it("shows written answers, the marker's comment and the explanation when the server sent them", () => {
    renderResult({
      grades: GRADES,
      review: [
        {
          id: 'w1',
          number: 7,
          question: 'Define force.',
          questionType: 'SHORT_ANSWER',
          options: [],
          studentAnswer: '',
          answered: false,
          correctAnswer: 'A push or a pull',
          isCorrect: false,
        },
        {
          id: 'w2',
          number: 8,
          question: 'Discuss.',
          questionType: 'ESSAY',
          options: [],
          studentAnswer: '<p>My essay</p>',
          answered: true,
          feedback: '<p>Good start</p>',
          explanation: '<p>See chapter 2</p>',
          isCorrect: null,
          score: 3,
          maxScore: 5,
        },
      ],
    });
    const unanswered = screen.getByText('Question 7').closest('article')!;
    expect(unanswered).toHaveTextContent("You didn't answer this question.");
    expect(within(unanswered).getByText('Correct answer')).toBeInTheDocument();
    const essay = screen.getByText('Question 8').closest('article')!;
    expect(essay).toHaveTextContent('My essay');
    expect(essay).toHaveTextContent("Marker's comment");
    expect(essay).toHaveTextContent('Good start');
    expect(essay).toHaveTextContent('ExplanationSee chapter 2');
    expect(within(essay).getByText('3/5 marks')).toBeInTheDocument();
    expect(essay.querySelector('.review-card-pill')).toBeNull();
  });
});
