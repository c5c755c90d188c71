import { io as connect } from 'socket.io-client';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BEGIN_EXAM_SESSION, SAVE_EXAM_SESSION, START_EXAM_SESSION } from '../../src/components/query/operations.ts';
import { ADMIN_TOKEN, DEMO, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
let server;
const sockets = [];
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(async () => {
  for (const s of sockets) s.close();
  await server.close();
});

async function joined(examTypeId, opts = {}) {
  const socket = connect(server.url, { path: '/socket-io', transports: ['websocket'], reconnection: false, ...opts });
  sockets.push(socket);
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  const events = [];
  socket.on('studentExamSession', (e) => events.push(e));
  const ack = await socket.timeout(3000).emitWithAck('joinExamRoom', { examTypeId });
  return { socket, events, ack };
}

/** A student signed in, with a session started on the objective paper. */
async function startedBy(student) {
  const token = await tokenFor(server, student);
  const started = await server.gql(
    START_EXAM_SESSION,
    { input: { exam: EXAM.id, examType: EXAM.types.objective, student: student.id } },
    token,
  );
  return { token, sessionId: started.body.data.startExamSession.sessionId };
}

const until = async (check, ms = 3000) => {
  const deadline = Date.now() + ms;
  while (!check()) {
    if (Date.now() > deadline) throw new Error('timed out waiting for a live event');
    await new Promise((r) => setTimeout(r, 20));
  }
};

describe('live channel', () => {
  it('broadcasts each session change to the invigilators of its exam type only', async () => {
    const invigilator = { auth: { token: ADMIN_TOKEN } };
    const objective = await joined(EXAM.types.objective, invigilator);
    const theory = await joined(EXAM.types.theory, invigilator);
    expect(objective.ack).toEqual({ ok: true });
    const student = DEMO.students.tunde;
    const token = await tokenFor(server, student);
    const started = await server.gql(
      START_EXAM_SESSION,
      { input: { exam: EXAM.id, examType: EXAM.types.objective, student: student.id } },
      token,
    );
    const sessionId = started.body.data.startExamSession.sessionId;
    server.app.clock.advance(11);
    await server.gql(BEGIN_EXAM_SESSION, { input: { sessionId } }, token);
    await server.gql(
      SAVE_EXAM_SESSION,
      {
        input: {
          sessionId,
          responses: [{ subjectId: 'p', sectionId: 's', id: 'q-om-1', answer: '4' }],
          timeUsedSecs: 5,
          questionsAnswered: 1,
          totalQuestions: 11,
          lastTarget: { subject: 0, section: 0, question: 0 },
        },
      },
      token,
    );
    await server.admin('POST', `/sessions/${sessionId}/pause`);
    await server.admin('POST', `/sessions/${sessionId}/resume`);
    await server.admin('POST', `/sessions/${sessionId}/extend`, { secs: 300 });
    await server.admin('POST', `/sessions/${sessionId}/flag`);

    await until(() => objective.events.length >= 7);
    expect(objective.events.map((e) => e.session.status)).toEqual([
      'NOT_STARTED',
      'ACTIVE',
      'ACTIVE',
      'PAUSED',
      'ACTIVE',
      'ACTIVE',
      'FLAGGED',
    ]);
    const extended = objective.events[5];
    expect(extended.session).toMatchObject({ id: sessionId, sessionId, studentId: student.id, extraTimeSecs: 300 });
    expect(extended.stats).toMatchObject({ examTypeId: EXAM.types.objective, active: 1 });
    expect(objective.events[2].session.questionsAnswered).toBe(1);
    expect(theory.events).toEqual([]);

    // After leaving the room nothing more arrives.
    objective.socket.emit('leaveExamRoom', { examTypeId: EXAM.types.objective });
    await new Promise((r) => setTimeout(r, 100));
    await server.admin('POST', `/sessions/${sessionId}/announce`);
    await new Promise((r) => setTimeout(r, 200));
    expect(objective.events).toHaveLength(7);
  });

  it("gives a student's socket only that student's own sessions, and the invigilator's all of them", async () => {
    const ada = await startedBy(DEMO.students.ada);
    const grace = await startedBy(DEMO.students.grace);
    const invigilator = await joined(EXAM.types.objective, { auth: { token: ADMIN_TOKEN } });
    const adaSocket = await joined(EXAM.types.objective, { auth: { token: ada.token } });
    const graceSocket = await joined(EXAM.types.objective, { auth: { token: grace.token } });
    expect([adaSocket.ack, graceSocket.ack]).toEqual([{ ok: true }, { ok: true }]);

    await server.admin('POST', `/sessions/${grace.sessionId}/extend`, { secs: 60 });
    await server.admin('POST', `/sessions/${ada.sessionId}/extend`, { secs: 60 });
    await until(() => invigilator.events.length === 2 && adaSocket.events.length > 0 && graceSocket.events.length > 0);
    await new Promise((r) => setTimeout(r, 100));
    const ids = (events) => events.map((e) => e.session.id);
    expect(ids(invigilator.events)).toEqual([grace.sessionId, ada.sessionId]);
    expect(ids(adaSocket.events)).toEqual([ada.sessionId]);
    expect(ids(graceSocket.events)).toEqual([grace.sessionId]);
    expect(adaSocket.events[0].stats).toMatchObject({ examTypeId: EXAM.types.objective });
  });

  it('checks the token again at each join: an expired one joins nothing', async () => {
    const { token } = await startedBy(DEMO.students.emeka);
    const socket = connect(server.url, {
      path: '/socket-io',
      transports: ['websocket'],
      reconnection: false,
      auth: { token },
    });
    sockets.push(socket);
    await new Promise((resolve) => socket.once('connect', resolve));
    server.app.clock.advance(13 * 3600);
    const ack = await socket.timeout(3000).emitWithAck('joinExamRoom', { examTypeId: EXAM.types.objective });
    expect(ack).toEqual({ error: { code: 'UNAUTHENTICATED', message: 'Sign in to follow your exam.' } });
  });

  it('refuses a handshake from an origin that is not allowed', async () => {
    const refused = connect(server.url, {
      path: '/socket-io',
      transports: ['websocket'],
      reconnection: false,
      extraHeaders: { origin: 'http://evil.example' },
    });
    sockets.push(refused);
    await expect(
      new Promise((resolve, reject) => {
        refused.once('connect', () => resolve('connected'));
        refused.once('connect_error', (e) => reject(e));
      }),
    ).rejects.toBeTruthy();
  });

  it('drops connections on request, and the client comes back by itself', async () => {
    const socket = connect(server.url, { path: '/socket-io', transports: ['websocket'], reconnectionDelay: 100 });
    sockets.push(socket);
    await new Promise((r) => socket.once('connect', r));
    const reasons = [];
    socket.on('disconnect', (reason) => reasons.push(reason));
    const { body } = await server.admin('POST', '/live/drop');
    expect(body.dropped).toBeGreaterThanOrEqual(1);
    await new Promise((r) => socket.io.once('reconnect', r));
    expect(reasons[0]).toBe('transport close');
  });
});
