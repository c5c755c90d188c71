// @vitest-environment node
import {
  gradeList,
  letterGrade,
  overallPercentage,
  percentagesWithheld,
  resultFooterText,
  showCorrectAnswersFor,
  showScoreFor,
} from './gradeMath';
import {
  filterReview,
  groupReview,
  marksText,
  optionMatches,
  reviewStatus,
  reviewTabs,
  type ReviewItem,
} from './reviewLogic';

describe('grades', () => {
  it.each([
    [
      '80% of 50 and 40% of 50',
      [
        { percentage: 80, totalPoints: 50 },
        { percentage: 40, totalPoints: 50 },
      ],
      60,
    ],
    [
      'weighted by points',
      [
        { percentage: 100, totalPoints: 10 },
        { percentage: 0, totalPoints: 30 },
      ],
      25,
    ],
    ['a half rounds up', [{ percentage: 62.5, totalPoints: 8 }], 63],
    [
      'null percentage counts as 0',
      [
        { percentage: null, totalPoints: 50 },
        { percentage: 90, totalPoints: 50 },
      ],
      45,
    ],
    [
      'no points at all',
      [
        { percentage: 80, totalPoints: 0 },
        { percentage: 70, totalPoints: null },
      ],
      0,
    ],
    ['an empty list', [], 0],
  ])('overall: %s → %s', (_name, grades, expected) => {
    expect(overallPercentage(grades)).toBe(expected);
  });

  it.each([
    [100, 'A'],
    [70, 'A'],
    [69.9, 'B'],
    [60, 'B'],
    [59, 'C'],
    [50, 'C'],
    [49, 'D'],
    [45, 'D'],
    [44.9, 'F'],
    [0, 'F'],
  ])('%s%% is %s', (p, grade) => {
    expect(letterGrade(p)).toBe(grade);
  });

  it.each([
    [{ grades: [{ id: 'a' }] }, [{ id: 'a' }]],
    [{ grades: { id: 'single' } }, [{ id: 'single' }]],
    [{ grades: [] }, []],
    [[], null],
    [{ review: [] }, null],
  ])('grade list of %j', (result, expected) => {
    expect(gradeList(result as any)).toEqual(expected);
  });

  it('treats scores as withheld only when every percentage is missing', () => {
    expect(percentagesWithheld([{ percentage: null }, {}])).toBe(true);
    expect(percentagesWithheld([{ percentage: null }, { percentage: 0 }])).toBe(false);
  });

  it.each([
    [[{ attempts: 2 }], true, false, 'Attempt 2 · Your answers are listed below.'],
    [[{ attempts: 1 }], false, true, 'Attempt 1 · Your detailed answers are available from your school.'],
    [[{ attempts: 1 }], false, false, 'Attempt 1 · Contact your school for a detailed breakdown.'],
    [[{ attempts: null }, { attempts: 3 }], true, true, null],
  ])('footer for %j', (grades, hasReview, showCorrect, text) => {
    expect(resultFooterText(grades, hasReview, showCorrect)).toBe(text);
  });

  it('reads the grading switches with their defaults', () => {
    expect(showScoreFor(undefined)).toBe(true);
    expect(showScoreFor({ settings: { grading: { showScore: false } } })).toBe(false);
    expect(showCorrectAnswersFor({ settings: { grading: { showCorrectAnswers: true } } })).toBe(true);
    expect(showCorrectAnswersFor({ settings: { grading: { showCorrectAnswers: true } } }, false)).toBe(false);
    expect(showCorrectAnswersFor({})).toBe(false);
  });
});

describe('review', () => {
  it.each<[ReviewItem, string]>([
    [{ pending: true, answered: false, isCorrect: false }, 'pending'],
    [{ answered: false, isCorrect: false }, 'unanswered'],
    [{ answered: true, isCorrect: true }, 'right'],
    [{ answered: true, isCorrect: false }, 'wrong'],
    [{ answered: true, isCorrect: null }, 'answered'],
    [{}, 'answered'],
  ])('status of %j is %s', (item, status) => {
    expect(reviewStatus(item)).toBe(status);
  });

  it('offers Wrong and Correct only when something is marked, and the teacher tab only with pending items', () => {
    const unmarked = [{ answered: true }, { answered: false }];
    expect(reviewTabs(unmarked).map((t) => `${t.label}:${t.count}`)).toEqual(['All:2', 'Not answered:1']);
    const marked = [
      { isCorrect: true, answered: true },
      { isCorrect: false, answered: true },
      { isCorrect: false, answered: true },
      { pending: true, answered: true },
    ];
    expect(reviewTabs(marked).map((t) => `${t.label}:${t.count}`)).toEqual([
      'All:4',
      'Wrong:2',
      'Correct:1',
      'Not answered:0',
      'Waiting for teacher:1',
    ]);
    expect(filterReview(marked, 'wrong')).toHaveLength(2);
    expect(filterReview([...marked, { answered: true }], 'all')).toHaveLength(5);
  });

  it('groups by paper then section in order of first appearance, with titles only where they help', () => {
    const items: ReviewItem[] = [
      { id: '1', subjectName: 'MATHEMATICS', paper: 'paper 1', sectionName: 'section a' },
      { id: '2', subjectName: 'english', paper: null, sectionName: 'comprehension' },
      { id: '3', subjectName: 'MATHEMATICS', paper: 'paper 1', sectionName: 'section b' },
      { id: '4', subjectName: 'MATHEMATICS', paper: 'paper 1', sectionName: 'section a' },
    ];
    const groups = groupReview(items);
    expect(groups.map((g) => [g.title, g.sections.map((s) => [s.title, s.items.map((i) => i.id).join()])])).toEqual([
      [
        'Mathematics - Paper 1',
        [
          ['Section A', '1,4'],
          ['Section B', '3'],
        ],
      ],
      ['English', [[null, '2']]],
    ]);
    const single = groupReview([{ id: '9', subjectName: 'x', sectionName: 's' }]);
    expect(single[0].title).toBeNull();
    expect(single[0].sections[0].title).toBeNull();
    expect(
      groupReview([
        { id: '9', sectionName: 's' },
        { id: '8', sectionName: 't' },
      ])[0].title,
    ).toBe('Exam');
  });

  it.each([
    ['<p>Lagos  is   big</p>', 'Lagos is big', true],
    ['<p>x<sup>2</sup></p>', 'x 2', true],
    ['Abuja', 'Abuja ', true],
    ['Abuja', 'abuja', false],
    [null, 'Abuja', false],
    ['Abuja', null, false],
  ])('option matching %j vs %j → %s', (answer, option, expected) => {
    expect(optionMatches(option, answer)).toBe(expected);
  });

  it.each([
    [1, 1, '1/1 mark'],
    [0, 2, '0/2 marks'],
    [1.5, 3, '1.5/3 marks'],
    [null, 2, null],
    [1, undefined, null],
  ])('marks %s of %s → %s', (score, max, text) => {
    expect(marksText(score, max)).toBe(text);
  });
});
