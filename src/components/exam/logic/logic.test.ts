// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { deriveExamSettings } from './settings';
import { isAnswered } from './isAnswered';
import { blockedBelow, findFirstAnswerablePosition, isBlocked, stepPosition } from './navigation';
import { checkUnansweredQuestions, unansweredWarning } from './unanswered';
import { buildSavePayload, buildSubmitInput } from './payload';
import { nextSubmitRetry } from './handInRetry';
import { saveRetryDelay } from './saveCadence';
import { electiveNotice, formatTimeLeft, subjectTabLabel } from './labels';
import { emptyResponses, paper } from '../../../test/fixtures';

describe('deriveExamSettings', () => {
  it.each([
    ['defaults with no settings at all', {}, { allowBack: true, oneAtATime: true, autoSubmitAtEnd: true }],
    [
      'exam-wide false values',
      {
        settings: {
          behavior: { allowBackNavigation: false, showOneQuestionAtATime: false },
          timing: { autoSubmitOnEnd: false },
        },
      },
      { allowBack: false, oneAtATime: false, autoSubmitAtEnd: false },
    ],
    [
      'a present paper setting wins over the exam setting',
      {
        settings: {
          behavior: { allowBackNavigation: false, showOneQuestionAtATime: true },
          timing: { autoSubmitOnEnd: true },
        },
        typeSettings: {
          navigation: { allowBackNavigation: true, showOneQuestionAtATime: false },
          submission: { autoSubmitOnTimeUp: false },
        },
      },
      { allowBack: true, oneAtATime: false, autoSubmitAtEnd: false },
    ],
    [
      'a null paper setting falls through to the exam setting',
      {
        settings: { behavior: { allowBackNavigation: false } },
        typeSettings: { navigation: { allowBackNavigation: null } },
      },
      { allowBack: false, oneAtATime: true, autoSubmitAtEnd: true },
    ],
    [
      'only exactly false switches off ("false", 0 and null do not)',
      {
        settings: {
          behavior: { allowBackNavigation: 'false', showOneQuestionAtATime: 0 },
          timing: { autoSubmitOnEnd: null },
        },
      },
      { allowBack: true, oneAtATime: true, autoSubmitAtEnd: true },
    ],
  ])('%s', (_name, exam, expected) => {
    const s = deriveExamSettings(exam as any);
    expect(s).toMatchObject(expected);
    expect(s.noGoingBack).toBe(!expected.allowBack);
  });

  it('takes the session id from the record, none in practice', () => {
    expect(deriveExamSettings({ sessionId: 'abc' }).sessionId).toBe('abc');
    expect(deriveExamSettings({ practiceMode: true }).sessionId).toBeNull();
    expect(deriveExamSettings(null).sessionId).toBeNull();
  });
});

describe('isAnswered', () => {
  it.each([
    [null, false],
    [undefined, false],
    ['', false],
    ['<p></p>', false],
    ['<p>&nbsp;</p><p> &#160; &NBSP;</p>', false],
    ['<p>  </p><br>', false],
    ['<p><span data-type="inline-math" data-latex="x^2"></span></p>', true],
    ['<div data-type="block-math" data-latex="   "></div>', false],
    ['<p><span data-latex=" "></span><span data-latex="\\frac{1}{2}"></span></p>', true],
    ['<p>0</p>', true],
    ['B', true],
    ['<p>A</p>', true],
  ])('%j → %s', (answer, expected) => {
    expect(isAnswered(answer as any)).toBe(expected);
  });
});

describe('navigation', () => {
  // subject 0: [empty, 3 questions, empty]; subject 1: [2 questions]
  const questions = paper([[0, 3, 0], [2]]);
  const one = { allowBack: true, oneAtATime: true };
  const whole = { allowBack: true, oneAtATime: false };

  it('starts at the first section that has questions, or at the origin', () => {
    expect(findFirstAnswerablePosition(questions)).toEqual({ subject: 0, section: 1, question: 0 });
    expect(findFirstAnswerablePosition(paper([[0], [0, 0]]))).toEqual({ subject: 0, section: 0, question: 0 });
    expect(findFirstAnswerablePosition([])).toEqual({ subject: 0, section: 0, question: 0 });
  });

  it.each([
    ['one-at-a-time next within a section', one, [0, 1, 0], 'next', [0, 1, 1]],
    ['one-at-a-time next skips an empty section into the next subject', one, [0, 1, 2], 'next', [1, 0, 0]],
    ['one-at-a-time prev lands on the last question of the previous section', one, [1, 0, 0], 'prev', [0, 1, 2]],
    ['one-at-a-time prev within a section', one, [0, 1, 2], 'prev', [0, 1, 1]],
    ['next on the last question does nothing', one, [1, 0, 1], 'next', null],
    ['prev on the first answerable question does nothing', one, [0, 1, 0], 'prev', null],
    ['whole-section next leaves the section from any question', whole, [0, 1, 0], 'next', [1, 0, 0]],
    ['whole-section prev lands on question 1 of the previous section', whole, [1, 0, 1], 'prev', [0, 1, 0]],
    ['from an empty section nothing moves', one, [0, 2, 0], 'next', null],
    ['prev does nothing without going back', { allowBack: false, oneAtATime: true }, [0, 1, 2], 'prev', null],
  ] as const)('%s', (_name, rules, [s, c, i], dir, expected) => {
    const result = stepPosition(questions, { subject: s, section: c, question: i }, dir, rules);
    expect(result).toEqual(expected ? { subject: expected[0], section: expected[1], question: expected[2] } : null);
  });

  it('blocks only moves to earlier places under no-going-back; within a section only one at a time', () => {
    const at = { subject: 1, section: 0, question: 1 };
    const noBackOne = { allowBack: false, oneAtATime: true };
    const noBackWhole = { allowBack: false, oneAtATime: false };
    expect(isBlocked({ subject: 0, section: 1, question: 2 }, at, noBackOne)).toBe(true);
    expect(isBlocked({ subject: 1, section: 0, question: 0 }, at, noBackOne)).toBe(true);
    expect(isBlocked({ subject: 1, section: 0, question: 0 }, at, noBackWhole)).toBe(false);
    expect(isBlocked({ subject: 0, section: 1, question: 0 }, at, noBackWhole)).toBe(true);
    expect(isBlocked({ subject: 0, section: 0, question: 0 }, at, { allowBack: true, oneAtATime: true })).toBe(false);
  });

  // The grid's one number per section must block exactly the buttons a move would be refused to.
  it.each([
    [
      { allowBack: false, oneAtATime: true },
      { subject: 0, section: 1, question: 2 },
    ],
    [
      { allowBack: false, oneAtATime: true },
      { subject: 1, section: 0, question: 1 },
    ],
    [
      { allowBack: false, oneAtATime: false },
      { subject: 0, section: 1, question: 2 },
    ],
    [
      { allowBack: false, oneAtATime: false },
      { subject: 1, section: 0, question: 0 },
    ],
    [
      { allowBack: true, oneAtATime: true },
      { subject: 1, section: 0, question: 1 },
    ],
  ])('blockedBelow agrees with isBlocked for every question (%o from %o)', (rules, at) => {
    questions.forEach((block, s) =>
      block.sections.forEach((section, c) => {
        const below = blockedBelow(s, c, section.questions.length, at, rules);
        section.questions.forEach((_question, q) =>
          expect([s, c, q, q < below]).toEqual([
            s,
            c,
            q,
            isBlocked({ subject: s, section: c, question: q }, at, rules),
          ]),
        );
      }),
    );
  });
});

describe('checkUnansweredQuestions', () => {
  it('counts unanswered compulsory questions and the elective shortfall per section', () => {
    // section 0: 2 compulsory; section 1: 5 electives of which 2 are needed
    const questions = paper([[2, 5]], (_s, c) => (c === 1 ? { compulsory: false } : {}));
    questions[0].sections[1].electiveAnswerCount = 2;
    const responses = emptyResponses(questions);
    expect(checkUnansweredQuestions(questions, responses)).toBe(4);
    responses[0][0][0].answer = 'B';
    responses[0][0][1].answer = '<p>&nbsp;</p>'; // not answered by the rule
    responses[0][1][3].answer = 'B';
    expect(checkUnansweredQuestions(questions, responses)).toBe(2);
    responses[0][0][1].answer = '<p>done</p>';
    expect(checkUnansweredQuestions(questions, responses)).toBe(1);
    responses[0][1][0].answer = 'B';
    responses[0][1][4].answer = 'B'; // more electives than needed add nothing
    expect(checkUnansweredQuestions(questions, responses)).toBe(0);
  });

  it('treats a missing electiveAnswerCount as 0 and missing response entries as unanswered', () => {
    const questions = paper([[1, 2]], (_s, c) => (c === 1 ? { compulsory: false } : {}));
    expect(checkUnansweredQuestions(questions, [])).toBe(1);
  });

  it('words the warning for one and for several', () => {
    expect(unansweredWarning(1)).toBe('You still have 1 unanswered question. Submit anyway?');
    expect(unansweredWarning(3)).toBe('You still have 3 unanswered questions. Submit anyway?');
  });
});

describe('save payload and hand-in input', () => {
  const questions = paper([[2, 0], [1]]);
  const responses = emptyResponses(questions);
  responses[0][0][0].answer = '';
  responses[0][0][1].answer = '<p></p>';
  responses[1][0][0].answer = '   ';
  (responses[1][0][0] as any).extra = 'not sent';

  it('flattens in paper order and counts non-blank texts, markup included', () => {
    const exam = { sessionId: 'sess-1', initialTime: 1800, cass: { id: 'c1' }, term: { id: 't1' } };
    const payload = buildSavePayload({
      exam,
      questions,
      responses,
      time: 1500,
      target: { subject: 1, section: 0, question: 0 },
    });
    expect(payload).toEqual({
      sessionId: 'sess-1',
      responses: [
        { subjectId: 'p0', sectionId: 's0-0', id: 'q0-0-0', answer: '' },
        { subjectId: 'p0', sectionId: 's0-0', id: 'q0-0-1', answer: '<p></p>' },
        { subjectId: 'p1', sectionId: 's1-0', id: 'q1-0-0', answer: '   ' },
      ],
      timeUsedSecs: 300,
      questionsAnswered: 1,
      totalQuestions: 3,
      lastTarget: { subject: 1, section: 0, question: 0 },
    });
  });

  it('takes a missing initialTime as 0', () => {
    expect(
      buildSavePayload({
        exam: { sessionId: 's' },
        questions,
        responses,
        time: 40,
        target: { subject: 0, section: 0, question: 0 },
      }).timeUsedSecs,
    ).toBe(-40);
  });

  it('nests the hand-in answers per paper and leaves out a missing cass or term', () => {
    const input = buildSubmitInput({
      exam: { sessionId: 'x', initialTime: 100, cass: { id: 'c1' } },
      questions,
      responses,
      time: 60,
      student: { id: 'st' },
    });
    expect(input.responses.map((r) => [r.question, r.answers.map((sec) => sec.length)])).toEqual([
      ['p0', [2, 0]],
      ['p1', [1]],
    ]);
    expect(input).toMatchObject({ cass: 'c1', student: 'st', timeTaken: 40, sessionId: 'x' });
    expect('term' in input).toBe(false);
    expect(input.responses[1].answers[0][0]).toEqual({
      subjectId: 'p1',
      sectionId: 's1-0',
      id: 'q1-0-0',
      answer: '   ',
    });
  });
});

describe('retry timing', () => {
  it('backs saves off 2, 4, 8, 16 then 30 seconds', () => {
    expect([0, 1, 2, 3, 4, 5, 9].map(saveRetryDelay)).toEqual([2000, 4000, 8000, 16000, 30000, 30000, 30000]);
  });

  it('retries a hand-in after 10, 30 and 60 seconds and then asks for a manual try', () => {
    const steps = [];
    let count: number | null = null;
    for (let i = 0; i < 5; i++) {
      const step = nextSubmitRetry(count);
      steps.push([step.delay, step.manual]);
      count = step.count;
    }
    expect(steps).toEqual([
      [10, false],
      [30, false],
      [60, false],
      [60, true],
      [60, true],
    ]);
  });
});

describe('labels', () => {
  it.each([
    [3725, '1:2:05'],
    [59, '0:0:59'],
    [600, '0:10:00'],
    [0, '0:0:00'],
    [-5, '0:0:00'],
  ])('formats %i seconds as %s', (secs, text) => expect(formatTimeLeft(secs)).toBe(text));

  it('builds the subject tab from the short name and the paper initials', () => {
    const [maths, english] = paper([[1], [1]]);
    expect(subjectTabLabel(maths)).toBe('MATHS - Gp');
    expect(subjectTabLabel(english)).toBe('English Language - Gp');
    expect(subjectTabLabel({ ...maths, paper: undefined })).toBe('MATHS - Nill');
  });

  it('announces electives only when some are required', () => {
    const [p] = paper([[3]], (_s, _c, i) => (i > 0 ? { compulsory: false } : {}));
    expect(electiveNotice(p.sections[0])).toBeNull();
    p.sections[0].electiveAnswerCount = 1;
    expect(electiveNotice(p.sections[0])).toBe(
      'This section has 2 elective questions — you only need to answer 1; your best 1 scores will count.',
    );
  });
});
