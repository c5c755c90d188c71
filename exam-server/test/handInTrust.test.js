// What a hand-in may claim: hostile hand-ins and practice scorings, each refused or marked only
// from the paper's own questions, answered in a bounded time while the health probe answers.
// The bound is generous (it only proves the server is not held for seconds); speed figures
// belong in bench/.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  EXAM_QUESTIONS,
  GENERATE_PRACTICE_EXAM,
  SAVE_EXAM_SESSION,
  SCORE_PRACTICE_EXAM,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../../src/components/query/operations.ts';
import { DEMO, firstError, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const BOUND_MS = 5000;

let server;
const tokens = {};
beforeAll(async () => {
  server = await startTestServer();
  for (const who of ['tunde', 'emeka', 'ada']) {
    tokens[who] = await tokenFor(server, DEMO.students[who]);
    await server.admin('PUT', '/overrides', {
      studentId: DEMO.students[who].id,
      examTypeId: EXAM.types.objective,
      attemptLimit: 99,
    });
  }
}, 30_000);
afterAll(() => server.close());

const call = async (who, doc, variables) => (await server.gql(doc, variables, tokens[who])).body;

/** A fresh, begun session of the objective paper for this student. */
async function sitting(who) {
  const student = DEMO.students[who];
  const start = () =>
    call(who, START_EXAM_SESSION, { input: { exam: EXAM.id, examType: EXAM.types.objective, student: student.id } });
  let started = await start();
  // Hand in an open attempt left by an earlier case, so that each case starts afresh.
  const open = started.data.startExamSession;
  if (open.status !== 'NOT_STARTED') {
    await server.admin('POST', `/sessions/${open.sessionId}/submit`);
    await call(who, SUBMIT_RESPONSE, { input: { responses: [], student: student.id, sessionId: open.sessionId } });
    started = await start();
  }
  const { sessionId } = started.data.startExamSession;
  server.app.clock.advance(11);
  expect((await call(who, BEGIN_EXAM_SESSION, { input: { sessionId } })).errors).toBeUndefined();
  return sessionId;
}

const entry = (id, answer, { paper = DEMO.papers.objectiveMaths, section = 'sec-om-a' } = {}) => ({
  subjectId: paper,
  sectionId: section,
  id,
  answer,
});

/** Hands in `papers` ([paper id, sections of answers] pairs) for the student's fresh session. */
async function handIn(who, papers, { sessionId = null, timeTaken = 60 } = {}) {
  const id = sessionId ?? (await sitting(who));
  return call(who, SUBMIT_RESPONSE, {
    input: {
      responses: papers.map(([question, answers]) => ({ question, answers })),
      student: DEMO.students[who].id,
      timeTaken,
      sessionId: id,
    },
  });
}

const grade = (reply, paperId) => reply.data.submitResponse.grades.find((g) => g.id === paperId);
const refused = (code, message) => (reply) => {
  expect(firstError(reply)).toEqual({ code, message: expect.stringMatching(message) });
};

const RIGHT = entry('q-om-1', '4');
// Eleven answers of this length fill most of the 2 MB body limit.
const LONG = 180_000;

const hostile = [
  [
    'one right answer repeated 4,000 times is marked once',
    'tunde',
    () => [[DEMO.papers.objectiveMaths, [Array(4000).fill(RIGHT), [], []]]],
    (reply) => {
      expect(reply.errors).toBeUndefined();
      expect(grade(reply, DEMO.papers.objectiveMaths)).toMatchObject({ percentage: 14.29, totalQuestions: 6 });
      expect(reply.data.submitResponse.review.filter((r) => r.id === 'q-om-1')).toHaveLength(1);
    },
  ],
  [
    'a paper named twice, a section and a question the paper does not have',
    'tunde',
    () => [
      [DEMO.papers.objectiveMaths, [[RIGHT], [entry('q-nowhere', '4', { section: 'sec-nowhere' })], [RIGHT]]],
      [DEMO.papers.objectiveMaths, [[RIGHT, RIGHT]]],
      ['paper-nowhere', [[entry('q-om-2', '<p>7/8</p>', { section: 'sec-nowhere' })]]],
    ],
    (reply) => {
      expect(reply.errors).toBeUndefined();
      const ids = reply.data.submitResponse.review.map((r) => r.id);
      expect(new Set(ids).size).toBe(ids.length);
      expect(ids).not.toContain('q-nowhere');
      // q-om-2 is a question of the paper wherever the hand-in files it: marked once, right.
      expect(grade(reply, DEMO.papers.objectiveMaths)).toMatchObject({ percentage: 28.57 });
    },
  ],
  [
    'a hand-in naming only one paper still has every paper the student sits marked',
    'tunde',
    () => [[DEMO.papers.objectivePhysics, [[RIGHT]]]],
    (reply) => {
      expect(reply.data.submitResponse.grades.map((g) => g.id)).toEqual([
        DEMO.papers.objectiveMaths,
        DEMO.papers.objectiveEnglish,
        DEMO.papers.objectivePhysics,
      ]);
      expect(grade(reply, DEMO.papers.objectiveMaths).percentage).toBe(14.29);
    },
  ],
  [
    'a hand-in of a subject the student does not sit',
    'emeka',
    () => [[DEMO.papers.objectiveMaths, [[RIGHT]]]],
    (reply) => {
      expect(reply.errors).toBeUndefined();
      expect(reply.data.submitResponse.grades).toEqual([]);
      expect(reply.data.submitResponse.review).toEqual([]);
    },
  ],
  [
    'a hand-in of 5,001 answers',
    'tunde',
    () => [[DEMO.papers.objectiveMaths, [Array(5001).fill(entry('q-om-1', null))]]],
    refused('BAD_USER_INPUT', /^Too many answers in one request\.$/),
  ],
  [
    // Refused before its lists are coerced to the schema's types, which takes time for each value.
    'a hand-in of 100,000 bare answers',
    'tunde',
    () => [[DEMO.papers.objectiveMaths, [Array(100_000).fill({ id: 'q-om-1' })]]],
    refused('BAD_USER_INPUT', /^The request's variables hold too many values \(more than 30000\)\.$/),
  ],
  [
    'a hand-in of 1,001 empty sections',
    'tunde',
    () => [[DEMO.papers.objectiveMaths, Array(1001).fill([])]],
    refused('BAD_USER_INPUT', /^Too many answers in one request\.$/),
  ],
  [
    'the largest accepted hand-in: the whole body in answers full of unclosed markup',
    'tunde',
    () => [
      [
        DEMO.papers.objectiveMaths,
        [
          ['q-om-1', 'q-om-2', 'q-om-3', 'q-om-4'].map((id) => entry(id, `<${'<a'.repeat(LONG / 2)}`)),
          ['q-om-5', 'q-om-6'].map((id) => entry(id, `data-latex="${'x '.repeat(LONG / 2)}`, { section: 'sec-om-b' })),
        ],
      ],
      [
        DEMO.papers.objectiveEnglish,
        [['q-oe-1', 'q-oe-2', 'q-oe-3'].map((id) => entry(id, `${'&nbsp; '.repeat(LONG / 7)}`))],
      ],
      [DEMO.papers.objectivePhysics, [['q-op-1', 'q-op-2'].map((id) => entry(id, 'x'.repeat(LONG)))]],
    ],
    (reply) => {
      expect(reply.errors).toBeUndefined();
      expect(reply.data.submitResponse.grades.map((g) => g.percentage)).toEqual([0, 0, 0]);
    },
  ],
];

describe('hostile hand-ins', () => {
  it.each(hostile)('%s', async (_what, who, papers, check) => {
    const sessionId = await sitting(who);
    const body = papers();
    const started = Date.now();
    const sent = handIn(who, body, { sessionId });
    const health = fetch(`${server.url}/healthz`).then((r) => r.status);
    const reply = await sent;
    check(reply);
    expect(await health).toBe(200);
    expect(Date.now() - started).toBeLessThan(BOUND_MS);
  });
});

describe('practice scoring', () => {
  it('refuses a practice answer list naming one question twice', async () => {
    const generated = await call('tunde', GENERATE_PRACTICE_EXAM, {
      input: { subjectId: DEMO.subjects.maths, numberOfQuestions: 1, timed: true },
    });
    const [question] = generated.data.generatePracticeExam.questions[0].sections[0].questions;
    const twice = Array(100).fill({ subjectId: 'practice', sectionId: 'practice', id: question.id, answer: 'x' });
    const reply = await call('tunde', SCORE_PRACTICE_EXAM, {
      input: { subjectId: DEMO.subjects.maths, timeTaken: 5, responses: twice },
    });
    refused('BAD_USER_INPUT', /same question more than once/)(reply);
  });
});

describe('what the student reads', () => {
  it('answers a list naming one paper 200 times with that paper once', async () => {
    await sitting('tunde');
    const reply = await call('tunde', EXAM_QUESTIONS, {
      input: { questions: Array(200).fill(DEMO.papers.objectiveMaths) },
    });
    expect(reply.errors).toBeUndefined();
    expect(reply.data.examQuestions.map((p) => p.id)).toEqual([DEMO.papers.objectiveMaths]);
  });
});

describe('time and state at the hand-in', () => {
  const saveOne = (sessionId, answer, timeUsedSecs) =>
    call('ada', SAVE_EXAM_SESSION, {
      input: { sessionId, responses: [answer], timeUsedSecs, questionsAnswered: 1, totalQuestions: 11 },
    });
  const lateAnswers = async (sessionId) => (await server.admin('GET', `/sessions/${sessionId}/late-answers`)).body;

  it('marks a hand-in after the time from the answers saved in time, and keeps the late ones for the invigilator', async () => {
    const sessionId = await sitting('ada');
    expect((await saveOne(sessionId, entry('q-om-2', 'wrong'), 60)).errors).toBeUndefined();
    server.app.clock.advance(3600 + 31);
    const reply = await handIn('ada', [[DEMO.papers.objectiveMaths, [[RIGHT, entry('q-om-2', '7/8')]]]], { sessionId });
    expect(reply.errors).toBeUndefined();
    expect(grade(reply, DEMO.papers.objectiveMaths).percentage).toBe(0);
    expect(await lateAnswers(sessionId)).toEqual([
      { questionId: 'q-om-1', answer: '4', reason: 'TIME_UP', receivedAt: expect.any(String) },
      { questionId: 'q-om-2', answer: '7/8', reason: 'TIME_UP', receivedAt: expect.any(String) },
    ]);
  });

  it("marks a hand-in after the invigilator's from the saved answers", async () => {
    const sessionId = await sitting('ada');
    expect((await saveOne(sessionId, RIGHT, 30)).errors).toBeUndefined();
    expect((await server.admin('POST', `/sessions/${sessionId}/submit`)).status).toBe(200);
    const reply = await handIn('ada', [[DEMO.papers.objectiveMaths, [[RIGHT, entry('q-om-2', '7/8')]]]], { sessionId });
    expect(grade(reply, DEMO.papers.objectiveMaths).percentage).toBe(14.29);
    expect((await lateAnswers(sessionId)).map((l) => [l.questionId, l.reason])).toEqual([['q-om-2', 'HANDED_IN']]);
  });

  it('refuses a hand-in while the session is paused, and takes it once resumed', async () => {
    const sessionId = await sitting('ada');
    await server.admin('POST', `/sessions/${sessionId}/pause`);
    const paused = await handIn('ada', [[DEMO.papers.objectiveMaths, [[RIGHT]]]], { sessionId });
    expect(firstError(paused).code).toBe('FORBIDDEN');
    expect(paused.errors[0].extensions.reason).toBe('SESSION_PAUSED');
    await server.admin('POST', `/sessions/${sessionId}/resume`);
    const resumed = await handIn('ada', [[DEMO.papers.objectiveMaths, [[RIGHT]]]], { sessionId });
    expect(grade(resumed, DEMO.papers.objectiveMaths).percentage).toBe(14.29);
  });

  it("never gives time back on a second begin: the server's clock up to the last save is kept", async () => {
    const sessionId = await sitting('ada');
    server.app.clock.advance(1200);
    // The page claims no time used, then begins again.
    expect((await saveOne(sessionId, RIGHT, 0)).errors).toBeUndefined();
    const again = await call('ada', BEGIN_EXAM_SESSION, { input: { sessionId } });
    expect(again.data.beginExamSession.timeUsedSecs).toBeGreaterThanOrEqual(1200);
    server.app.clock.advance(3600 - 1200 + 31);
    const late = await saveOne(sessionId, entry('q-om-2', '7/8'), 0);
    expect(late.errors[0].extensions.reason).toBe('TIME_UP');
  });
});
