// Which answer a save may change: a save overtaken by a later one of the same page changes
// nothing, a computer's whole list never puts back answers another computer changed since, and
// a question the paper no longer has is reported without holding back the other answers.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  SAVE_EXAM_SESSION,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../../src/components/query/operations.ts';
import { invigilate } from '../src/sessions/invigilation.js';
import { DEMO, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const ada = DEMO.students.ada;
let server;
beforeEach(async () => {
  server = await startTestServer();
});
afterEach(() => server.close());

const entry = (id, answer) => ({ subjectId: DEMO.papers.objectiveMaths, sectionId: 'sec-om-a', id, answer });

/** One signed-in computer: its own token, starting (or resuming) and beginning the session. */
async function computer() {
  const token = await tokenFor(server, ada);
  const call = async (doc, variables) => (await server.gql(doc, variables, token)).body;
  const start = async () =>
    (await call(START_EXAM_SESSION, { input: { exam: EXAM.id, examType: EXAM.types.objective, student: ada.id } })).data
      .startExamSession;
  const resume = async () => {
    const session = await start();
    server.app.clock.advance(11); // past the briefing wait
    const begun = await call(BEGIN_EXAM_SESSION, { input: { sessionId: session.sessionId } });
    expect(begun.errors).toBeUndefined();
    return session;
  };
  const save = (sessionId, answers, timeUsedSecs) =>
    call(SAVE_EXAM_SESSION, {
      input: {
        sessionId,
        responses: Object.entries(answers).map(([id, answer]) => entry(id, answer)),
        timeUsedSecs,
        questionsAnswered: 0,
        totalQuestions: 11,
      },
    });
  const saved = async () => Object.fromEntries((await start()).responses.map((r) => [r.id, r.answer]));
  const handIn = (sessionId, answers) =>
    call(SUBMIT_RESPONSE, {
      input: {
        responses: [
          { question: DEMO.papers.objectiveMaths, answers: [Object.entries(answers).map(([id, a]) => entry(id, a))] },
        ],
        student: ada.id,
        timeTaken: 120,
        sessionId,
      },
    });
  return { resume, save, saved, handIn };
}

describe('saves that cross or come from two computers', () => {
  it('keeps the newer answer when an earlier save of the same page arrives last', async () => {
    const pc = await computer();
    const { sessionId } = await pc.resume();
    expect((await pc.save(sessionId, { 'q-om-1': 'newer', 'q-om-2': 'kept' }, 40)).errors).toBeUndefined();
    const late = await pc.save(sessionId, { 'q-om-1': 'older', 'q-om-2': null }, 30);
    expect(late).toEqual({ data: { saveExamSession: { id: sessionId } } });
    expect(await pc.saved()).toMatchObject({ 'q-om-1': 'newer', 'q-om-2': 'kept' });
  });

  it("never lets one computer's unchanged old answers undo another's later ones; its own changes still count", async () => {
    const one = await computer();
    const { sessionId } = await one.resume();
    await one.save(sessionId, { 'q-om-1': 'a', 'q-om-2': 'b', 'q-om-3': null }, 20);

    // Computer 1 loses the network; the student carries on on computer 2.
    const two = await computer();
    await two.resume();
    expect((await two.save(sessionId, { 'q-om-1': 'a', 'q-om-2': 'c', 'q-om-3': 'd' }, 30)).errors).toBeUndefined();

    // Computer 1's page comes back and sends its whole list: old values, and one answer changed there since.
    const back = await one.save(sessionId, { 'q-om-1': 'a', 'q-om-2': 'b', 'q-om-3': null, 'q-om-4': 'e' }, 90);
    expect(back.errors).toBeUndefined();
    expect(await two.saved()).toMatchObject({ 'q-om-1': 'a', 'q-om-2': 'c', 'q-om-3': 'd', 'q-om-4': 'e' });

    // A change on computer 1 to an answer computer 2 changed since computer 1 last learnt it is
    // not known to be the later one: computer 2's stands until computer 1 has seen it.
    const both = await one.save(sessionId, { 'q-om-1': 'a', 'q-om-2': 'f', 'q-om-3': null, 'q-om-4': 'e' }, 100);
    expect(both.errors[0].extensions).toMatchObject({ reason: 'CHANGED_ELSEWHERE', questionIds: ['q-om-2'] });
    expect(await two.saved()).toMatchObject({ 'q-om-2': 'c', 'q-om-3': 'd' });
  });

  it('a computer that resumes sends back the answers it was given without undoing anything', async () => {
    const one = await computer();
    const { sessionId } = await one.resume();
    await one.save(sessionId, { 'q-om-1': 'a' }, 10);
    const two = await computer();
    const resumed = await two.resume();
    expect(resumed.responses.map((r) => [r.id, r.answer])).toEqual([['q-om-1', 'a']]);
    await one.save(sessionId, { 'q-om-1': 'z' }, 20);
    // Computer 2 still shows "a", the answer it was given: its next save leaves computer 1's "z".
    await two.save(sessionId, { 'q-om-1': 'a', 'q-om-2': 'new' }, 5);
    expect(await two.saved()).toMatchObject({ 'q-om-1': 'z', 'q-om-2': 'new' });
  });
});

describe('a question the paper no longer has', () => {
  it('saves every other answer and reports only the unknown one', async () => {
    const pc = await computer();
    const { sessionId } = await pc.resume();
    const reply = await pc.save(sessionId, { 'q-om-1': 'x', 'gone-question': 'y', 'q-om-2': 'z' }, 10);
    expect(reply.errors?.[0]?.extensions).toMatchObject({
      code: 'BAD_USER_INPUT',
      reason: 'UNKNOWN_QUESTIONS',
      questionIds: ['gone-question'],
    });
    const saved = await pc.saved();
    expect(saved).toMatchObject({ 'q-om-1': 'x', 'q-om-2': 'z' });
    expect(saved).not.toHaveProperty('gone-question');
  });
});

describe('answers that come too late', () => {
  const late = (db, sessionId) =>
    db.prepare('SELECT question_id, answer, reason FROM late_answers WHERE session_id = ? ORDER BY id').all(sessionId);

  it.each([
    ['after the time', (s) => s.app.clock.advance(3600 + 31), 'FORBIDDEN', 'TIME_UP', 'after time'],
    [
      'after the paper was handed in',
      (s) => s.db.prepare("UPDATE sessions SET status = 'SUBMITTED', finalized = 1").run(),
      'CONFLICT',
      'HANDED_IN',
      'after hand-in',
    ],
  ])('%s: refused, named to the page and recorded for the invigilator', async (_label, close, code, reason, why) => {
    const pc = await computer();
    const { sessionId } = await pc.resume();
    await pc.save(sessionId, { 'q-om-1': '4', 'q-om-2': 'b' }, 10);
    close(server);
    const reply = await pc.save(sessionId, { 'q-om-1': '4', 'q-om-2': 'changed', 'q-om-3': 'new', 'q-om-4': null }, 20);
    expect(reply.errors[0].extensions).toMatchObject({ code, reason, lateQuestionIds: ['q-om-2', 'q-om-3'] });
    expect(late(server.db, sessionId)).toEqual([
      { question_id: 'q-om-2', answer: 'changed', reason: why },
      { question_id: 'q-om-3', answer: 'new', reason: why },
    ]);
  });
});

describe('a computer the student was moved away from, at the hand-in and after the time', () => {
  const savedAnswers = (sessionId) =>
    Object.fromEntries(
      JSON.parse(
        server.db.prepare('SELECT responses_json FROM sessions WHERE id = ?').get(sessionId).responses_json,
      ).map((r) => [r.id, r.answer]),
    );
  const lateAnswers = (sessionId) =>
    server.db
      .prepare('SELECT question_id AS id, answer FROM late_answers WHERE session_id = ? ORDER BY id')
      .all(sessionId);

  /** Computer 1 saved q-om-1 and q-om-2; computer 2 then changed q-om-2 and answered q-om-3. */
  async function movedAway() {
    const one = await computer();
    const { sessionId } = await one.resume();
    await one.save(sessionId, { 'q-om-1': 'a', 'q-om-2': 'b' }, 20);
    const two = await computer();
    await two.resume();
    expect((await two.save(sessionId, { 'q-om-1': 'a', 'q-om-2': 'c', 'q-om-3': 'd' }, 30)).errors).toBeUndefined();
    return { one, sessionId };
  }
  // Computer 1's whole list: its old answers as it last saw them, and one answer changed there since.
  const ONE_HANDS_IN = { 'q-om-1': 'a', 'q-om-2': 'b', 'q-om-3': null, 'q-om-4': 'e' };

  it("marks the answers saved from the next computer, with computer 1's own change", async () => {
    const { one, sessionId } = await movedAway();
    const reply = await one.handIn(sessionId, ONE_HANDS_IN);
    expect(reply.errors).toBeUndefined();
    expect(savedAnswers(sessionId)).toMatchObject({ 'q-om-1': 'a', 'q-om-2': 'c', 'q-om-3': 'd', 'q-om-4': 'e' });
    expect(lateAnswers(sessionId)).toEqual([]);
  });

  it('past the closing time, a save from computer 1 names and records only what it changed as late', async () => {
    const { one, sessionId } = await movedAway();
    server.app.clock.advance(3600 + 31);
    const reply = await one.save(sessionId, ONE_HANDS_IN, 200);
    expect(reply.errors[0].extensions).toMatchObject({ reason: 'TIME_UP', lateQuestionIds: ['q-om-4'] });
    expect(lateAnswers(sessionId)).toEqual([{ id: 'q-om-4', answer: 'e' }]);
  });

  it('after the invigilator handed the paper in, records only what computer 1 changed as late', async () => {
    const { one, sessionId } = await movedAway();
    invigilate(server.app, sessionId, 'submit');
    expect((await one.handIn(sessionId, ONE_HANDS_IN)).errors).toBeUndefined();
    expect(savedAnswers(sessionId)).toMatchObject({ 'q-om-1': 'a', 'q-om-2': 'c', 'q-om-3': 'd' });
    expect(savedAnswers(sessionId)['q-om-4'] ?? null).toBeNull();
    expect(lateAnswers(sessionId)).toEqual([{ id: 'q-om-4', answer: 'e' }]);
  });
});

describe('answers a page still held when the invigilator handed the paper in', () => {
  const percentage = (result) => result.grades.find((g) => g.id === DEMO.papers.objectiveMaths).percentage;

  it('are taken by a save, and the student hand-in that follows marks the paper with them', async () => {
    const pc = await computer();
    const { sessionId } = await pc.resume();
    await pc.save(sessionId, { 'q-om-1': '2' }, 10);
    invigilate(server.app, sessionId, 'submit');
    const byInvigilator = JSON.parse(
      server.db.prepare('SELECT result_json FROM sessions WHERE id = ?').get(sessionId).result_json,
    );
    expect(percentage(byInvigilator)).toBe(0);

    expect((await pc.save(sessionId, { 'q-om-1': '4' }, 20)).errors).toBeUndefined();
    const reply = await pc.handIn(sessionId, { 'q-om-1': '4' });
    expect(reply.errors).toBeUndefined();
    expect(percentage(reply.data.submitResponse)).toBeGreaterThan(0);
  });
});
