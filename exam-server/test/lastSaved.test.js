// When a session's answers last reached the server: set by a save in its own write, by the
// student's hand-in, and by any other write of the answers; left alone by every other change.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  REPORT_VIOLATION,
  SAVE_EXAM_SESSION,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../../src/components/query/operations.ts';
import { DEMO, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const answer = (a, id = 'q-om-1') => ({ subjectId: DEMO.papers.objectiveMaths, sectionId: 'sec-om-a', id, answer: a });
let server;
let token;
let sessionId;
beforeAll(async () => {
  server = await startTestServer();
  const student = DEMO.students.tunde;
  token = await tokenFor(server, student);
  const input = { exam: EXAM.id, examType: EXAM.types.objective, student: student.id };
  sessionId = (await server.gql(START_EXAM_SESSION, { input }, token)).body.data.startExamSession.sessionId;
  server.app.clock.advance(11);
  await server.gql(BEGIN_EXAM_SESSION, { input: { sessionId } }, token);
});
afterAll(() => server.close());

const row = () => server.db.prepare('SELECT last_saved_at, updated_at FROM sessions WHERE id = ?').get(sessionId);

describe("a session's last save", () => {
  // Each case goes on from the ones before it, on one session, a few seconds later each time.
  it.each([
    [
      'a save',
      true,
      () => server.gql(SAVE_EXAM_SESSION, { input: { sessionId, responses: [answer('144')], timeUsedSecs: 5 } }, token),
    ],
    ['a violation', false, () => server.gql(REPORT_VIOLATION, { input: { sessionId, type: 'focus_loss' } }, token)],
    [
      'a write of the answers that does not say when',
      true,
      async () =>
        server.db
          .prepare("UPDATE sessions SET responses_json = '[]', updated_at = ? WHERE id = ?")
          .run(server.app.clock.now(), sessionId),
    ],
    [
      'a second save',
      true,
      () =>
        server.gql(
          SAVE_EXAM_SESSION,
          { input: { sessionId, responses: [answer('144'), answer('12', 'q-om-2')], timeUsedSecs: 30 } },
          token,
        ),
    ],
    ["the invigilator's pause", false, () => server.admin('POST', `/sessions/${sessionId}/pause`)],
    ["the invigilator's resume", false, () => server.admin('POST', `/sessions/${sessionId}/resume`)],
    [
      "the student's hand-in",
      true,
      () =>
        server.gql(
          SUBMIT_RESPONSE,
          {
            input: {
              sessionId,
              student: DEMO.students.tunde.id,
              timeTaken: 60,
              responses: [{ question: DEMO.papers.objectiveMaths, answers: [[answer('144')], [], []] }],
            },
          },
          token,
        ),
    ],
  ])('after %s (answers written: %s)', async (_, writesAnswers, change) => {
    const before = row();
    server.app.clock.advance(7);
    const reply = await change();
    expect(reply?.body?.errors).toBeUndefined();
    const after = row();
    // The change happened after the clock moved on (the test clock keeps running too).
    expect(after.updated_at).toBeGreaterThanOrEqual(before.updated_at + 7000);
    expect(after.last_saved_at).toBe(writesAnswers ? after.updated_at : before.last_saved_at);
  });
});
