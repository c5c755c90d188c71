// Saves are refused after a session's time (its allowed and extra time and a grace, by the
// server's own clock, pauses left out) and while it is paused; the hand-in still goes through.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  SAVE_EXAM_SESSION,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../../src/components/query/operations.ts';
import { SAVE_GRACE_SECS } from '../src/sessions/clock.js';
import { DEMO, firstError, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const ALLOWED = 3600; // the objective paper's time
let server;
beforeEach(async () => {
  server = await startTestServer();
});
afterEach(() => server.close());

const answer = (id, value) => ({
  subjectId: DEMO.papers.objectiveMaths,
  sectionId: 'sec-om-a',
  id,
  answer: value,
});

async function sitting(student = DEMO.students.ada) {
  const token = await tokenFor(server, student);
  const call = async (doc, variables) => (await server.gql(doc, variables, token)).body;
  const start = () =>
    call(START_EXAM_SESSION, { input: { exam: EXAM.id, examType: EXAM.types.objective, student: student.id } });
  const sessionId = (await start()).data.startExamSession.sessionId;
  const begin = () => call(BEGIN_EXAM_SESSION, { input: { sessionId } });
  server.app.clock.advance(11); // past the briefing wait
  expect((await begin()).errors).toBeUndefined();
  const save = (id, value, timeUsedSecs = 0) =>
    call(SAVE_EXAM_SESSION, {
      input: { sessionId, responses: [answer(id, value)], timeUsedSecs, questionsAnswered: 1, totalQuestions: 11 },
    });
  const saved = async () =>
    Object.fromEntries((await start()).data.startExamSession.responses.map((r) => [r.id, r.answer]));
  const invigilate = (action, body) => server.admin('POST', `/sessions/${sessionId}/${action}`, body);
  return { call, sessionId, save, saved, begin, invigilate, student };
}

const refusal = (body) => ({ ...firstError(body), reason: body.errors?.[0]?.extensions?.reason });

describe('saves by the clock', () => {
  it('takes saves up to the end of the time and its grace, then refuses them for good; the hand-in still counts', async () => {
    const s = await sitting();
    server.app.clock.advance(ALLOWED + SAVE_GRACE_SECS - 1);
    expect((await s.save('q-om-1', '4', ALLOWED)).data.saveExamSession).toEqual({ id: s.sessionId });

    server.app.clock.advance(2);
    const late = await s.save('q-om-2', 'late', ALLOWED);
    expect(refusal(late)).toEqual({
      code: 'FORBIDDEN',
      reason: 'TIME_UP',
      message: 'Your time for this exam is up, so your answers can no longer be changed.',
    });
    expect(await s.saved()).toEqual({ 'q-om-1': '4' });

    const handIn = await s.call(SUBMIT_RESPONSE, {
      input: {
        responses: [{ question: DEMO.papers.objectiveMaths, answers: [[answer('q-om-1', '4')], [], []] }],
        student: s.student.id,
        timeTaken: ALLOWED,
        sessionId: s.sessionId,
      },
    });
    expect(handIn.errors).toBeUndefined();
    expect(handIn.data.submitResponse.review.find((r) => r.id === 'q-om-1').isCorrect).toBe(true);
  });

  it('leaves pauses out of the time, refuses saves while paused and takes them again after the resume', async () => {
    const s = await sitting();
    server.app.clock.advance(600);
    expect((await s.invigilate('pause')).status).toBe(200);
    expect(refusal(await s.save('q-om-1', '4', 600))).toMatchObject({ code: 'FORBIDDEN', reason: 'SESSION_PAUSED' });

    server.app.clock.advance(ALLOWED); // a long pause costs the student nothing
    expect((await s.invigilate('resume')).status).toBe(200);
    server.app.clock.advance(ALLOWED - 600 - 5);
    expect((await s.save('q-om-1', '4', ALLOWED - 5)).errors).toBeUndefined();
    expect(await s.saved()).toEqual({ 'q-om-1': '4' });
    server.app.clock.advance(5 + SAVE_GRACE_SECS + 1);
    expect(refusal(await s.save('q-om-1', '2', ALLOWED))).toMatchObject({ reason: 'TIME_UP' });
  });

  it('opens the session to saves again when the invigilator adds time', async () => {
    const s = await sitting();
    server.app.clock.advance(ALLOWED + SAVE_GRACE_SECS + 10);
    expect(refusal(await s.save('q-om-1', '4', ALLOWED))).toMatchObject({ reason: 'TIME_UP' });
    expect((await s.invigilate('extend', { secs: 300 })).status).toBe(200);
    expect((await s.save('q-om-1', '4', ALLOWED)).errors).toBeUndefined();
  });

  it('does not count the time between a closed window and the resume that follows', async () => {
    const s = await sitting();
    server.app.clock.advance(1200);
    expect((await s.save('q-om-1', '4', 1200)).errors).toBeUndefined();
    // The computer went off for three hours; the student begins again from the time saved.
    server.app.clock.advance(3 * 3600);
    expect((await s.begin()).errors).toBeUndefined();
    server.app.clock.advance(ALLOWED - 1200 - 10);
    expect((await s.save('q-om-2', '7', ALLOWED - 1200 - 10)).errors).toBeUndefined();
    expect(await s.saved()).toEqual({ 'q-om-1': '4', 'q-om-2': '7' });
  });

  it("refuses saves once the paper's common closing time and its grace have passed", async () => {
    const s = await sitting();
    // Set once the student sits, so that only one request's real time runs between the two clocks.
    await server.admin('PATCH', `/exam-types/${EXAM.types.objective}`, { closesAt: server.app.clock.now() + 600_000 });
    server.app.clock.advance(600 + SAVE_GRACE_SECS - 1);
    expect((await s.save('q-om-1', '4', 600)).errors).toBeUndefined();
    server.app.clock.advance(2);
    expect(refusal(await s.save('q-om-1', '2', 600))).toMatchObject({ reason: 'TIME_UP' });
  });
});
