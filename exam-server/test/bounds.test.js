// What a client may make the server keep or send: flags and violations per session, sign-in
// tokens past their time, a live socket whose sign-in expired; who may start and read which
// exam; and a settings change naming Object's own members.
import { io as connect } from 'socket.io-client';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  EXAM_QUESTIONS,
  FLAG_QUESTION,
  REDEEM_EXAM_CODE,
  REPORT_VIOLATION,
  START_EXAM_SESSION,
} from '../../src/components/query/operations.ts';
import { MAX_VIOLATION_ROWS } from '../src/sessions/violations.js';
import { ADMIN_TOKEN, DEMO, firstError, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const ENTRANCE = DEMO.exams.entrance;
let server;
beforeAll(async () => {
  server = await startTestServer();
}, 30_000);
afterAll(() => server.close());

async function sitting(student) {
  const token = await tokenFor(server, student);
  const call = async (doc, variables) => (await server.gql(doc, variables, token)).body;
  const started = await call(START_EXAM_SESSION, {
    input: { exam: EXAM.id, examType: EXAM.types.objective, student: student.id },
  });
  const { sessionId } = started.data.startExamSession;
  server.app.clock.advance(11);
  await call(BEGIN_EXAM_SESSION, { input: { sessionId } });
  return { token, call, sessionId };
}

describe('what a session keeps', () => {
  it('keeps at most 100 flags per student and session', async () => {
    const { call, sessionId } = await sitting(DEMO.students.tunde);
    const flag = () =>
      call(FLAG_QUESTION, { input: { subQuestionId: 'q-om-1', comment: 'odd', context: 'EXAM', sessionId } });
    for (let i = 0; i < 100; i += 1) expect((await flag()).errors).toBeUndefined();
    expect(firstError(await flag())).toEqual({
      code: 'BAD_USER_INPUT',
      message: 'You have already flagged 100 questions. Please tell your invigilator about the rest.',
    });
    const { n } = server.db.prepare('SELECT COUNT(*) AS n FROM question_flags WHERE session_id = ?').get(sessionId);
    expect(n).toBe(100);
  });

  it('counts every violation but keeps a bounded number of their rows', async () => {
    // Flagged at the limit rather than handed in: the session stays open to more reports.
    const saved = server.db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(EXAM.id).settings_json;
    await server.admin('PATCH', `/exams/${EXAM.id}/settings`, { security: { autoSubmitOnViolation: false } });
    try {
      const { sessionId } = await sitting(DEMO.students.ada);
      server.db.prepare('UPDATE sessions SET violations = ? WHERE id = ?').run(MAX_VIOLATION_ROWS, sessionId);
      const token = await tokenFor(server, DEMO.students.ada);
      const reply = await server.gql(REPORT_VIOLATION, { input: { sessionId, type: 'tab_switch' } }, token);
      expect(reply.body.data.reportViolation.violations).toBe(MAX_VIOLATION_ROWS + 1);
      const { n } = server.db.prepare('SELECT COUNT(*) AS n FROM violations WHERE session_id = ?').get(sessionId);
      expect(n).toBe(0);
    } finally {
      server.db.prepare('UPDATE exams SET settings_json = ? WHERE id = ?').run(saved, EXAM.id);
    }
  });

  it('lets expired sign-in tokens leave the store at the sweep', async () => {
    await tokenFor(server, DEMO.students.grace);
    const count = () => server.db.prepare('SELECT COUNT(*) AS n FROM tokens').get().n;
    expect(count()).toBeGreaterThan(0);
    server.app.clock.advance(server.app.config.tokenTtlSecs + 1);
    const swept = await server.admin('POST', '/sweep');
    expect(swept.body.tokensRemoved).toBeGreaterThan(0);
    expect(count()).toBe(0);
  });
});

describe('the live channel', () => {
  it('stops sending a socket its sessions once its sign-in has expired', async () => {
    const { token, sessionId } = await sitting(DEMO.students.tunde);
    const socket = connect(server.url, {
      path: '/socket-io',
      transports: ['websocket'],
      reconnection: false,
      auth: { token },
    });
    try {
      await new Promise((resolve, reject) => {
        socket.once('connect', resolve);
        socket.once('connect_error', reject);
      });
      const heard = [];
      socket.on('studentExamSession', (e) => heard.push(e.session.sessionId));
      expect(await socket.timeout(3000).emitWithAck('joinExamRoom', { examTypeId: EXAM.types.objective })).toEqual({
        ok: true,
      });
      await server.admin('POST', `/sessions/${sessionId}/announce`);
      await expect.poll(() => heard.length).toBe(1);
      server.app.clock.advance(server.app.config.tokenTtlSecs + 1);
      await server.admin('POST', `/sessions/${sessionId}/announce`);
      // The invigilator's socket still hears it: the student's does not.
      const staff = connect(server.url, {
        path: '/socket-io',
        transports: ['websocket'],
        reconnection: false,
        auth: { token: ADMIN_TOKEN },
      });
      try {
        await new Promise((resolve) => staff.once('connect', resolve));
        const staffHeard = [];
        staff.on('studentExamSession', (e) => staffHeard.push(e.session.sessionId));
        await staff.timeout(3000).emitWithAck('joinExamRoom', { examTypeId: EXAM.types.objective });
        await server.admin('POST', `/sessions/${sessionId}/announce`);
        await expect.poll(() => staffHeard.length).toBe(1);
      } finally {
        staff.close();
      }
      expect(heard).toHaveLength(1);
    } finally {
      socket.close();
    }
  });
});

describe('who may sit what', () => {
  it('keeps an enrolled pupil out of the entrance exam, at the start and at its questions', async () => {
    const token = await tokenFor(server, DEMO.students.ada);
    const start = await server.gql(
      START_EXAM_SESSION,
      { input: { exam: ENTRANCE.id, examType: ENTRANCE.types.entrance, student: DEMO.students.ada.id } },
      token,
    );
    expect(firstError(start.body)).toEqual({
      code: 'FORBIDDEN',
      message: 'This entrance exam is for candidates with an exam code.',
    });
    // Even with a session somehow on record, the entrance paper is not read out to her.
    server.db
      .prepare(
        `INSERT INTO sessions (id, exam_id, exam_type_id, student_id, status, attempt_number, shuffle_seed,
           time_allowed_secs, created_at, updated_at) VALUES ('planted', ?, ?, ?, 'ACTIVE', 1, 1, 60, 0, 0)`,
      )
      .run(ENTRANCE.id, ENTRANCE.types.entrance, DEMO.students.ada.id);
    const read = await server.gql(EXAM_QUESTIONS, { input: { questions: [DEMO.papers.entrance] } }, token);
    expect(firstError(read.body).code).toBe('FORBIDDEN');
  });

  it("keeps a code holder out of the school's own exam, at the start and at its questions", async () => {
    const redeemed = await server.gql(REDEEM_EXAM_CODE, {
      input: { code: DEMO.spareExamCodes[0], firstName: 'Ife', lastName: 'Bankole', isResuming: false },
    });
    const { token, student } = redeemed.body.data.redeemExamCode;
    const start = await server.gql(
      START_EXAM_SESSION,
      { input: { exam: EXAM.id, examType: EXAM.types.objective, student: student.id } },
      token,
    );
    expect(firstError(start.body).code).toBe('FORBIDDEN');
    const read = await server.gql(EXAM_QUESTIONS, { input: { questions: [DEMO.papers.objectiveMaths] } }, token);
    expect(firstError(read.body).code).toBe('FORBIDDEN');
  });
});

describe('admin settings', () => {
  it.each(['__proto__', 'constructor'])(
    'refuses a settings change naming %s, at the top or in a group',
    async (name) => {
      const top = await server.admin('PATCH', `/exams/${EXAM.id}/settings`, JSON.parse(`{"${name}": {"x": 1}}`));
      expect(top).toEqual({ status: 400, body: { error: expect.stringContaining(`"${name}"`) } });
      const inGroup = await server.admin(
        'PATCH',
        `/exams/${EXAM.id}/settings`,
        JSON.parse(`{"timing": {"${name}": 1}}`),
      );
      expect(inGroup).toEqual({ status: 400, body: { error: `Unknown setting timing.${name}` } });
      expect({}.x).toBeUndefined();
    },
  );
});
