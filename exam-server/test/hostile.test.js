// Requests an attacker would send. Each is answered (refused, or served) within a small CPU
// budget, measured around the request, while the server keeps answering its health probe. The
// budget is generous so that it never flakes: before these limits some of these took seconds.
import { io as connect } from 'socket.io-client';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  GENERATE_PRACTICE_EXAM,
  SAVE_EXAM_SESSION,
  SCORE_PRACTICE_EXAM,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../../src/components/query/operations.ts';
import { DEMO, startTestServer, tokenFor } from './helpers.js';

const CPU_BUDGET_MS = 250;
const EXAM = DEMO.exams.internal;

let server;
let tunde; // signed in, with a begun session on the objective paper
let practice; // a practice paper's first question
beforeAll(async () => {
  server = await startTestServer();
  const token = await tokenFor(server, DEMO.students.tunde);
  const started = await server.gql(
    START_EXAM_SESSION,
    { input: { exam: EXAM.id, examType: EXAM.types.objective, student: DEMO.students.tunde.id } },
    token,
  );
  const sessionId = started.body.data.startExamSession.sessionId;
  server.app.clock.advance(11);
  await server.gql(BEGIN_EXAM_SESSION, { input: { sessionId } }, token);
  tunde = { token, sessionId };
  const generated = await server.gql(
    GENERATE_PRACTICE_EXAM,
    { input: { subjectId: DEMO.subjects.maths, numberOfQuestions: 1, timed: true } },
    token,
  );
  practice = generated.body.data.generatePracticeExam.questions[0].sections[0].questions[0];
});
afterAll(() => server.close());

/** POSTs to /graphql; `type` null sends bytes, for which fetch sets no content type. */
const post = (body, { token, type = 'application/json' } = {}) => {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  return fetch(`${server.url}/graphql`, {
    method: 'POST',
    headers: { ...(type ? { 'content-type': type } : {}), authorization: token ? `Bearer ${token}` : '' },
    body: type ? text : new TextEncoder().encode(text),
  }).then(async (res) => ({ status: res.status, body: await res.json() }));
};

const repeat = (n, make) => Array.from({ length: n }, (_, i) => make(i)).join(' ');
const login = (i) => `studentLogin(studentId: "KMC001", password: "guess${i}") { token }`;

const scorePractice = (answer) =>
  server.gql(
    SCORE_PRACTICE_EXAM,
    {
      input: {
        subjectId: DEMO.subjects.maths,
        timeTaken: 5,
        responses: [{ subjectId: 'practice', sectionId: 'practice', id: practice.id, answer }],
      },
    },
    tunde.token,
  );

const answer = (id, text) => ({ subjectId: DEMO.papers.objectiveMaths, sectionId: 'sec-om-a', id, answer: text });

/** Saves two long answers and hands the paper in, so that both are marked. */
async function saveAndHandIn() {
  const responses = [answer('q-om-1', '<'.repeat(150_000)), answer('q-om-2', `data-latex="${'a '.repeat(75_000)}`)];
  const saved = await server.gql(
    SAVE_EXAM_SESSION,
    {
      input: {
        sessionId: tunde.sessionId,
        responses,
        timeUsedSecs: 30,
        questionsAnswered: 2,
        totalQuestions: 11,
        lastTarget: { subject: 0, section: 0, question: 1 },
      },
    },
    tunde.token,
  );
  expect(saved.body.errors).toBeUndefined();
  return server.gql(
    SUBMIT_RESPONSE,
    {
      input: {
        responses: [{ question: DEMO.papers.objectiveMaths, answers: [responses, [], []] }],
        student: DEMO.students.tunde.id,
        timeTaken: 60,
        sessionId: tunde.sessionId,
      },
    },
    tunde.token,
  );
}

/** Opens a socket with this handshake auth, asks to join the room, and returns the acknowledgement. */
async function joinOver(auth, examTypeId) {
  const socket = connect(server.url, { path: '/socket-io', transports: ['websocket'], reconnection: false, auth });
  try {
    await new Promise((resolve, reject) => {
      socket.once('connect', resolve);
      socket.once('connect_error', reject);
    });
    return await socket.timeout(5000).emitWithAck('joinExamRoom', { examTypeId });
  } finally {
    socket.close();
  }
}

const refusedWith = (code, message) => (reply) => {
  expect(reply.status).toBe(200);
  expect(Object.values(reply.body.data ?? {}).filter((v) => v !== null)).toEqual([]);
  expect(reply.body.errors[0].extensions.code).toBe(code);
  expect(reply.body.errors[0].message).toMatch(message);
};
const unsupported = (reply) => {
  expect(reply.status).toBe(415);
  expect(reply.body.errors[0].extensions.code).toBe('UNSUPPORTED_MEDIA_TYPE');
};

const hostile = [
  [
    'a thousand aliases of studentLogin',
    () => post({ query: `mutation { ${repeat(1000, (i) => `a${i}: ${login(i)}`)} }` }),
    refusedWith('BAD_USER_INPUT', 'The query is too long (more than 2000 tokens).'),
  ],
  [
    'a hundred aliases of studentLogin',
    () => post({ query: `mutation { ${repeat(100, (i) => `a${i}: ${login(i)}`)} }` }),
    refusedWith('BAD_USER_INPUT', 'Sign in or redeem an exam code once per request.'),
  ],
  [
    'a sign-in and a code redemption together',
    () =>
      post({
        query: `mutation { ${login(0)} redeemExamCode(input: { code: "CEE-1234", firstName: "Bo", lastName: "Ade", isResuming: false }) { token } }`,
      }),
    refusedWith('BAD_USER_INPUT', 'Sign in or redeem an exam code once per request.'),
  ],
  [
    'eleven top-level fields',
    () => post({ query: `{ ${repeat(11, (i) => `a${i}: myExamResults { sessionId }`)} }` }, tunde),
    refusedWith('BAD_USER_INPUT', /^Too many fields at the top of the query \(more than 10\)/),
  ],
  [
    'a selection nested 7,000 deep',
    () => post({ query: `{ myExamResults ${'{ sessionId '.repeat(7000)}${'}'.repeat(7001)}` }, tunde),
    refusedWith('BAD_USER_INPUT', 'The query is nested too deeply (more than 30 levels).'),
  ],
  [
    'an argument nested 5,000 deep',
    () => post({ query: `{ myExamResult(sessionId: ${'['.repeat(5000)}${']'.repeat(5000)}) { sessionId } }` }, tunde),
    refusedWith('BAD_USER_INPUT', 'The query is nested too deeply (more than 30 levels).'),
  ],
  [
    'fields 13 levels deep through fragments',
    () =>
      post(
        {
          query: `{ ...F0 } ${repeat(13, (i) => `fragment F${i} on Query { a${i} { ${i < 12 ? `...F${i + 1}` : 'b'} } }`)}`,
        },
        tunde,
      ),
    refusedWith('BAD_USER_INPUT', 'The query is nested too deeply (more than 12 levels of fields).'),
  ],
  [
    'a fragment used twice at each of 30 levels',
    () =>
      post(
        {
          query: `{ ...F0 } ${repeat(30, (i) => `fragment F${i} on Query { ${i < 29 ? `...F${i + 1} ...F${i + 1}` : 'myExamResults { sessionId }'} }`)}`,
        },
        tunde,
      ),
    refusedWith('BAD_USER_INPUT', 'The query asks for too much at once (more than 250 fields).'),
  ],
  [
    'a practice answer of 150,000 unclosed "<"',
    () => scorePractice('<'.repeat(150_000)),
    (reply) => {
      expect(reply.body.errors).toBeUndefined();
      expect(reply.body.data.scorePracticeExam.responses[0]).toMatchObject({ id: practice.id, isCorrect: false });
    },
  ],
  [
    'a practice answer of 200,001 characters',
    () => scorePractice('x'.repeat(200_001)),
    refusedWith('BAD_USER_INPUT', 'One of your answers is too long to score. Please shorten it.'),
  ],
  [
    'a practice paper on 20,000 topics',
    () =>
      server.gql(
        GENERATE_PRACTICE_EXAM,
        {
          input: {
            subjectId: DEMO.subjects.maths,
            numberOfQuestions: 100,
            timed: true,
            topics: [...Array.from({ length: 20_000 }, (_, i) => `topic-${String(i).padStart(6, '0')}`), 'Fractions'],
          },
        },
        tunde.token,
      ),
    (reply) => {
      expect(reply.body.errors).toBeUndefined();
      const asked = reply.body.data.generatePracticeExam.questions[0].sections[0].questions;
      expect(new Set(asked.map((q) => q.topic))).toEqual(new Set(['fractions']));
    },
  ],
  [
    'a save naming a question outside the paper',
    () =>
      server.gql(
        SAVE_EXAM_SESSION,
        { input: { sessionId: tunde.sessionId, responses: [answer('not-a-question', 'x')] } },
        tunde.token,
      ),
    refusedWith(
      'BAD_USER_INPUT',
      'One answer is for a question that is no longer in this paper, so it was not saved. Your other answers are saved.',
    ),
  ],
  [
    'long saved answers that the hand-in marks',
    saveAndHandIn,
    (reply) => {
      expect(reply.body.errors).toBeUndefined();
      const marked = reply.body.data.submitResponse.review.filter((r) => ['q-om-1', 'q-om-2'].includes(r.id));
      expect(marked.map((r) => r.answered)).toEqual([true, true]);
    },
  ],
  [
    'a text/plain body',
    () => post({ query: '{ canonicalClassNames }' }, { ...tunde, type: 'text/plain' }),
    unsupported,
  ],
  [
    'a form body',
    () => post('query=%7B%20canonicalClassNames%20%7D', { ...tunde, type: 'application/x-www-form-urlencoded' }),
    unsupported,
  ],
  [
    'a body with no content type',
    () => post({ query: '{ canonicalClassNames }' }, { ...tunde, type: null }),
    unsupported,
  ],
  [
    'a socket without a token joining a room',
    () => joinOver({}, EXAM.types.objective),
    (ack) => expect(ack).toEqual({ error: { code: 'UNAUTHENTICATED', message: 'Sign in to follow your exam.' } }),
  ],
  [
    "a student's socket joining a paper type the student is not sitting",
    () => joinOver({ token: tunde.token }, EXAM.types.theory),
    (ack) =>
      expect(ack).toEqual({ error: { code: 'FORBIDDEN', message: 'You can only follow an exam you are sitting.' } }),
  ],
];

describe('hostile requests', () => {
  it.each(hostile)(
    '%s: answered within the CPU budget while the server stays responsive',
    async (_what, send, check) => {
      const before = process.cpuUsage();
      const [reply, health] = await Promise.all([send(), fetch(`${server.url}/healthz`)]);
      const used = process.cpuUsage(before);
      check(reply);
      expect(health.status).toBe(200);
      expect((used.user + used.system) / 1000).toBeLessThan(CPU_BUDGET_MS);
    },
  );
});
