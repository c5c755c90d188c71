import { describe, expect, it } from 'vitest';
import { isAnswered, markPaper, overallPercentage, plainText, presentResult } from '../src/grading.js';

const q = (id, questionType, answer, extra = {}) => ({
  id,
  questionType,
  answer,
  points: 1,
  options: [],
  compulsory: true,
  question: id,
  ...extra,
});

describe('answers and options', () => {
  it.each([
    [null, false],
    ['', false],
    ['<p>&nbsp; </p>', false],
    ['<p><span data-type="inline-math" data-latex=" "></span></p>', false],
    ['<p><span data-type="inline-math" data-latex="x^2"></span></p>', true],
    ['<p>a</p>', true],
  ])('%j answered: %s', (answer, expected) => {
    expect(isAnswered(answer)).toBe(expected);
  });

  it('compares options as plain text', () => {
    expect(plainText('<p>7/8 &nbsp;  cm</p>')).toBe('7/8 cm');
  });

  it.each([
    ['a < b and c > d', 'a d'],
    ['<p>x<</p>', 'x'],
    ['<a <b>c', 'c'],
    ['1 < 2 <em>and</em> 3 < 4', '1 and 3 < 4'],
    ['<span data-latex="a<b"></span>text', 'text'],
    ['>only<', '>only<'],
    ['&lt;p&gt;', '<p>'],
  ])('strips %j to %j, a tag running from a "<" to the next ">"', (html, text) => {
    expect(plainText(html)).toBe(text);
  });

  it.each([
    ['<span data-latex=" " ></span><span data-latex = "y"></span>', true],
    // A blank formula followed by another attribute is still blank.
    ['<span data-latex="   "></span><span data-latex="" data-type="inline-math"></span>', false],
    ['<p>2<span data-latex="   "></span></p>', true],
  ])('%j with formulas answered: %s', (answer, expected) => {
    expect(isAnswered(answer)).toBe(expected);
  });
});

describe('markPaper', () => {
  const paper = (sections) => ({ id: 'p1', paper: 'paper 1', subject: { id: 's', name: 'maths' }, sections });

  it('counts only the best electives against the largest elective maxima', () => {
    const sections = [
      {
        id: 'a',
        name: 'A',
        electiveAnswerCount: 2,
        questions: [
          q('e1', 'MCQ', 'x', { compulsory: false, points: 1 }),
          q('e2', 'MCQ', 'y', { compulsory: false, points: 3 }),
          q('e3', 'MCQ', 'z', { compulsory: false, points: 2 }),
          q('c1', 'TRUE_FALSE', 'True', { points: 1 }),
        ],
      },
    ];
    const { grade } = markPaper(
      paper(sections),
      new Map([
        ['e1', 'x'],
        ['e3', 'z'],
        ['c1', 'TRUE'],
      ]),
    );
    // electives: best two scores 2 + 1 out of the two largest maxima 3 + 2; compulsory 1 of 1
    expect(grade).toMatchObject({ totalPoints: 6, percentage: 66.67, totalQuestions: 4 });
  });

  it('numbers questions in the order the student saw them', () => {
    const sections = [
      { id: 'a', name: 'A', questions: [q('q1', 'MCQ', 'a'), q('q2', 'MCQ', 'b'), q('q3', 'MCQ', 'c')] },
    ];
    const { review } = markPaper(paper(sections), new Map(), {
      seenOrder: new Map([
        ['q3', 0],
        ['q1', 1],
      ]),
    });
    expect(review.map((r) => [r.id, r.number])).toEqual([
      ['q3', 1],
      ['q1', 2],
      ['q2', 3],
    ]);
  });

  it('marks each question of the paper once, whatever the order names', () => {
    const sections = [{ id: 'a', name: 'A', questions: [q('q1', 'MCQ', 'a'), q('q2', 'MCQ', 'b')] }];
    const seenOrder = new Map([
      ['q1', 0],
      ['elsewhere', 1],
    ]);
    const { review, grade } = markPaper(paper(sections), new Map([['q1', 'a']]), { seenOrder });
    expect(review.map((r) => r.id)).toEqual(['q1', 'q2']);
    expect(grade).toMatchObject({ percentage: 50, totalQuestions: 2 });
  });

  it('gives an empty paper 0 percent rather than dividing by nothing', () => {
    expect(markPaper(paper([{ id: 'e', name: 'Empty', questions: [] }]), new Map()).grade).toMatchObject({
      percentage: 0,
      totalPoints: 0,
    });
  });
});

describe('overallPercentage and presentResult', () => {
  it('weights by points and gives null when any percentage is withheld', () => {
    expect(
      overallPercentage([
        { percentage: 80, totalPoints: 50 },
        { percentage: 40, totalPoints: 50 },
      ]),
    ).toBe(60);
    expect(overallPercentage([{ percentage: null, totalPoints: 50 }])).toBeNull();
  });

  it('shows nothing of marks before release even when the settings show them', () => {
    const result = {
      grades: [{ id: 'p', percentage: 90, totalPoints: 10 }],
      review: [
        {
          id: 'q',
          studentAnswer: 'a',
          correctAnswer: 'b',
          isCorrect: false,
          score: 0,
          maxScore: 1,
          explanation: 'e',
          feedback: 'f',
        },
      ],
    };
    const shown = presentResult(result, { showScore: true, showCorrectAnswers: true }, false);
    expect(shown.grades[0].percentage).toBeNull();
    expect(shown.review[0]).toMatchObject({
      studentAnswer: 'a',
      correctAnswer: null,
      isCorrect: null,
      score: null,
      explanation: null,
      feedback: null,
    });
  });
});
