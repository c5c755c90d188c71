import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  GENERATE_PRACTICE_EXAM,
  MY_EXAM_RESULT,
  MY_EXAM_RESULTS,
  SCORE_PRACTICE_EXAM,
} from '../../src/components/query/operations.ts';
import { DEMO, firstError, startTestServer, tokenFor } from './helpers.js';

let server;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

describe('practice papers', () => {
  const generate = async (input, student = DEMO.students.ada) =>
    (await server.gql(GENERATE_PRACTICE_EXAM, { input }, await tokenFor(server, student))).body;

  it('compiles a paper from the bank without answer keys and scores it on the server', async () => {
    const token = await tokenFor(server, DEMO.students.ada);
    const { data } = (
      await server.gql(
        GENERATE_PRACTICE_EXAM,
        { input: { subjectId: DEMO.subjects.maths, numberOfQuestions: 5, timed: true } },
        token,
      )
    ).body;
    const { examMeta, questions } = data.generatePracticeExam;
    expect(examMeta).toMatchObject({
      practiceMode: true,
      practiceKind: 'generated',
      subjectId: DEMO.subjects.maths,
      timed: true,
      time: 300,
      initialTime: 300,
    });
    expect(examMeta.name).toBeTruthy();
    const asked = questions[0].sections[0].questions;
    expect(asked).toHaveLength(5);
    expect(JSON.stringify(questions)).not.toMatch(/"answer"|explanation/);

    const keys = Object.fromEntries(
      server.db
        .prepare('SELECT id, answer FROM bank_questions')
        .all()
        .map((r) => [r.id, r.answer]),
    );
    const responses = asked.map((q, i) => ({
      subjectId: questions[0].id,
      sectionId: q.section,
      id: q.id,
      answer: i < 3 ? keys[q.id] : i === 3 ? 'surely wrong' : null,
    }));
    const scored = (
      await server.gql(
        SCORE_PRACTICE_EXAM,
        { input: { responses, subjectId: DEMO.subjects.maths, timeTaken: 42 } },
        token,
      )
    ).body.data.scorePracticeExam;
    expect(scored.grades[0]).toMatchObject({ percentage: 60, totalQuestions: 5, totalPoints: 5 });
    expect(scored.responses.map((r) => r.isCorrect)).toEqual([true, true, true, false, false]);
    expect(scored.responses[3].correctAnswer).toBe(keys[asked[3].id]);
    expect(scored.timeTaken).toBe(42);

    const foreign = await server.gql(
      SCORE_PRACTICE_EXAM,
      { input: { responses: [{ id: 'q-om-1', answer: '4' }], subjectId: DEMO.subjects.maths } },
      token,
    );
    expect(firstError(foreign.body).code).toBe('BAD_USER_INPUT');
  });

  it('filters by topic and class, and gives an untimed paper a long clock', async () => {
    const fractions = await generate({
      subjectId: DEMO.subjects.maths,
      numberOfQuestions: 100,
      timed: false,
      topics: ['Fractions'],
    });
    const topics = fractions.data.generatePracticeExam.questions[0].sections[0].questions.map((q) => q.topic);
    expect(topics).toEqual(['fractions', 'fractions', 'fractions']);
    expect(fractions.data.generatePracticeExam.examMeta.time).toBe(3 * 3600);
    const jss3 = await generate({
      subjectId: DEMO.subjects.maths,
      numberOfQuestions: 10,
      timed: true,
      classFilterName: 'JSS 3',
    });
    expect(jss3.data.generatePracticeExam.questions[0].sections[0].questions.map((q) => q.id)).toEqual(['bank-013']);
  });

  it('takes every topic the form sends: part of a name, any letter case, as many as typed', async () => {
    const topicsOf = async (topics) =>
      new Set(
        (
          await generate({ subjectId: DEMO.subjects.maths, numberOfQuestions: 100, timed: true, topics })
        ).data.generatePracticeExam.questions[0].sections[0].questions.map((q) => q.topic),
      );
    expect(await topicsOf(['FRACT', 'algebra'])).toEqual(new Set(['fractions', 'algebra']));
    const many = [...Array.from({ length: 40 }, (_, i) => `topic ${i}`), 'x'.repeat(500), 'geometry'];
    expect(await topicsOf(many)).toEqual(new Set(['geometry']));
  });

  it.each([
    ['a subject the student does not take', { subjectId: DEMO.subjects.entrance, numberOfQuestions: 5 }, 'FORBIDDEN'],
    ['zero questions', { subjectId: DEMO.subjects.maths, numberOfQuestions: 0 }, 'BAD_USER_INPUT'],
    ['101 questions', { subjectId: DEMO.subjects.maths, numberOfQuestions: 101 }, 'BAD_USER_INPUT'],
    [
      'an unknown class',
      { subjectId: DEMO.subjects.maths, numberOfQuestions: 5, classFilterName: 'Year 9' },
      'BAD_USER_INPUT',
    ],
    [
      'a topic with no questions',
      { subjectId: DEMO.subjects.maths, numberOfQuestions: 5, topics: ['calculus'] },
      'NOT_FOUND',
    ],
  ])('refuses %s', async (_what, input, code) => {
    expect(firstError(await generate({ timed: true, ...input })).code).toBe(code);
  });
});

describe('results history', () => {
  // Grace's seeded papers: two (or, in the quiz and the mock, all three) objective marks, and a
  // 3-mark written answer still waiting for a teacher (counted as 0 until marked): 2 (or 3) of 6.
  it('lists handed-in papers newest first with their release state', async () => {
    const token = await tokenFor(server, DEMO.students.grace);
    const rows = (await server.gql(MY_EXAM_RESULTS, {}, token)).body.data.myExamResults;
    expect(rows.map((r) => [r.sessionId, r.released, r.percentage, Boolean(r.releasesOn)])).toEqual([
      [DEMO.history.scheduled, false, null, true],
      [DEMO.history.manual, false, null, false],
      [DEMO.history.scoreHidden, true, null, false],
      [DEMO.history.released, true, 33.33, false],
      [DEMO.history.answersHidden, true, 50, false],
    ]);
    expect(Date.parse(rows[0].releasesOn)).toBeGreaterThan(Date.now());
  });

  it.each([
    ['scores hidden', DEMO.history.scoreHidden, { showScore: false, showCorrectAnswers: true }, null, '3/4'],
    ['correct answers hidden', DEMO.history.answersHidden, { showScore: true, showCorrectAnswers: false }, 50, null],
  ])('opens a released paper with its own grading flags: %s', async (_what, sessionId, flags, percentage, key) => {
    const token = await tokenFor(server, DEMO.students.grace);
    const paper = (await server.gql(MY_EXAM_RESULT, { sessionId }, token)).body.data.myExamResult;
    expect(paper).toMatchObject({ released: true, ...flags });
    expect(paper.grades[0].percentage).toBe(percentage);
    expect(paper.review[1]).toMatchObject({ studentAnswer: '3/4', correctAnswer: key });
    expect(paper.review.filter((r) => r.pending)).toHaveLength(1);
  });

  it('opens one paper, withholding marks until its release date passes', async () => {
    let token = await tokenFor(server, DEMO.students.grace);
    const one = async (sessionId) => (await server.gql(MY_EXAM_RESULT, { sessionId }, token)).body.data.myExamResult;

    const held = await one(DEMO.history.scheduled);
    expect(held).toMatchObject({ released: false, showScore: false, showCorrectAnswers: false });
    expect(held.grades[0].percentage).toBeNull();
    expect(held.review.every((r) => r.isCorrect === null && r.correctAnswer === null)).toBe(true);
    expect(held.review[0].studentAnswer).toBe('144');

    server.app.clock.advance(15 * 86400);
    token = await tokenFor(server, DEMO.students.grace);
    const out = await one(DEMO.history.scheduled);
    expect(out).toMatchObject({ released: true, showScore: true, showCorrectAnswers: true, releasesOn: null });
    expect(out.grades[0].percentage).toBe(33.33);
    expect(out.review.find((r) => r.questionType === 'SHORT_ANSWER')).toMatchObject({ pending: true, score: null });

    expect(await one('no-such-session')).toBeNull();
    // Another student's paper is not found either.
    const other = await tokenFor(server, DEMO.students.tunde);
    expect(
      (await server.gql(MY_EXAM_RESULT, { sessionId: DEMO.history.released }, other)).body.data.myExamResult,
    ).toBeNull();
  });
});
