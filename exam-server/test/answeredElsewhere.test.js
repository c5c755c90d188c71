// An answer changed on two computers: the one that last learnt the session's answers before the
// other's change cannot replace it until it has seen it (it resumes the session). Each computer
// is a token of its own; computer 1 is the page that stayed open while the student moved.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  SAVE_EXAM_SESSION,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../../src/components/query/operations.ts';
import { DEMO, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const ada = DEMO.students.ada;
let server;
let sessionId;
beforeEach(async () => {
  server = await startTestServer();
  sessionId = null;
});
afterEach(() => server.close());

const entry = (id, answer) => ({ subjectId: DEMO.papers.objectiveMaths, sectionId: 'sec-om-a', id, answer });
const START_INPUT = { exam: EXAM.id, examType: EXAM.types.objective, student: ada.id };

/** One signed-in computer of Ada's, with the whole list of answers its page holds. */
async function computer() {
  const token = await tokenFor(server, ada);
  const call = async (doc, variables) => (await server.gql(doc, variables, token)).body;
  const page = {};
  let used = 0;
  return {
    page,
    /** Starts or resumes the session: the page now shows the server's answers. */
    async resume() {
      const session = (await call(START_EXAM_SESSION, { input: START_INPUT })).data.startExamSession;
      sessionId = session.sessionId;
      if (session.status === 'NOT_STARTED') {
        server.app.clock.advance(11); // past the briefing wait
        expect((await call(BEGIN_EXAM_SESSION, { input: { sessionId } })).errors).toBeUndefined();
      }
      for (const key of Object.keys(page)) delete page[key];
      for (const r of session.responses) page[r.id] = r.answer;
    },
    /** The student answers on this computer; `save` sends the page's whole list, as the page does. */
    answer(id, value) {
      page[id] = value;
    },
    save() {
      used += 1;
      return call(SAVE_EXAM_SESSION, {
        input: {
          sessionId,
          responses: Object.entries(page).map(([id, answer]) => entry(id, answer)),
          timeUsedSecs: used,
          questionsAnswered: Object.keys(page).length,
          totalQuestions: 11,
        },
      });
    },
    handIn() {
      return call(SUBMIT_RESPONSE, {
        input: {
          responses: [
            {
              question: DEMO.papers.objectiveMaths,
              answers: [Object.entries(page).map(([id, answer]) => entry(id, answer))],
            },
          ],
          student: ada.id,
          timeTaken: used,
          sessionId,
        },
      });
    },
  };
}

const savedAnswers = () =>
  Object.fromEntries(
    JSON.parse(server.db.prepare('SELECT responses_json FROM sessions WHERE id = ?').get(sessionId).responses_json).map(
      (r) => [r.id, r.answer],
    ),
  );

/** Computer 1 saved q-om-1 "a" and q-om-2 "b", then lost the network; computer 2 resumed. */
async function movedToComputer2() {
  const one = await computer();
  await one.resume();
  one.answer('q-om-1', 'a');
  one.answer('q-om-2', 'b');
  expect((await one.save()).errors).toBeUndefined();
  const two = await computer();
  await two.resume();
  return { one, two };
}

const save = async (pc) => (await pc.save()).errors?.[0] ?? null;

/** The one age a refusal gives: at least `secs` (the server's clock was moved on), never less. */
function expectAgeFrom(error, secs) {
  const [age] = error.extensions.changedSecsAgo;
  expect(age).toBeGreaterThanOrEqual(secs);
  expect(age).toBeLessThan(secs + 5);
}

describe('an answer computer 1 sends when its network returns', () => {
  it.each([
    {
      road: 'untouched there, changed on computer 2: computer 2 stands',
      steps: async ({ two }) => {
        two.answer('q-om-1', 'c');
        await two.save();
      },
      saved: 'c',
      refused: false,
    },
    {
      road: 'changed there only: computer 1 counts',
      steps: async ({ one }) => {
        one.answer('q-om-1', 'd');
      },
      saved: 'd',
      refused: false,
    },
    {
      road: 'changed on both, computer 2 after computer 1 last learnt the answers: computer 2 stands',
      steps: async ({ one, two }) => {
        one.answer('q-om-1', 'd');
        two.answer('q-om-1', 'c');
        await two.save();
      },
      saved: 'c',
      refused: true,
    },
    {
      road: 'changed on computer 2 and back again, then on computer 1: computer 2 stands',
      steps: async ({ one, two }) => {
        two.answer('q-om-1', 'c');
        await two.save();
        two.answer('q-om-1', 'a');
        await two.save();
        one.answer('q-om-1', 'd');
      },
      saved: 'a',
      refused: true,
    },
    {
      road: 'changed on both, computer 1 after it resumed and saw computer 2 answer: computer 1 counts',
      steps: async ({ one, two }) => {
        two.answer('q-om-1', 'c');
        await two.save();
        await one.resume();
        one.answer('q-om-1', 'd');
      },
      saved: 'd',
      refused: false,
    },
  ])('$road', async ({ steps, saved, refused }) => {
    const pcs = await movedToComputer2();
    await steps(pcs);
    const error = await save(pcs.one);
    expect(savedAnswers()['q-om-1']).toBe(saved);
    if (refused) {
      expect(error.extensions).toMatchObject({
        code: 'CONFLICT',
        reason: 'CHANGED_ELSEWHERE',
        questionIds: ['q-om-1'],
      });
    } else {
      expect(error).toBeNull();
    }
    // The other answer, untouched on both, is as computer 1 saved it.
    expect(savedAnswers()['q-om-2']).toBe('b');
  });

  it('keeps its other changes, says how long ago computer 2 answered, and is refused again until it resumes', async () => {
    const { one, two } = await movedToComputer2();
    one.answer('q-om-1', 'd');
    one.answer('q-om-3', 'e');
    two.answer('q-om-1', 'c');
    await two.save();
    server.app.clock.advance(95);

    const error = await save(one);
    expect(error.extensions).toMatchObject({ questionIds: ['q-om-1'] });
    expectAgeFrom(error, 95);
    expect(savedAnswers()).toMatchObject({ 'q-om-1': 'c', 'q-om-2': 'b', 'q-om-3': 'e' });
    // The reply was lost, or the page did not heed it: the same list again changes nothing.
    expect((await save(one))?.extensions?.reason).toBe('CHANGED_ELSEWHERE');
    expect(savedAnswers()['q-om-1']).toBe('c');

    // The page knows its change is the later one: it resumes, keeps it, and sends it again.
    await one.resume();
    expect(one.page['q-om-1']).toBe('c');
    one.answer('q-om-1', 'd');
    expect(await save(one)).toBeNull();
    expect(savedAnswers()['q-om-1']).toBe('d');
    // Now computer 2, which last saw "c", is the one whose change waits.
    two.answer('q-om-1', 'f');
    expect((await save(two))?.extensions?.questionIds).toEqual(['q-om-1']);
    expect(savedAnswers()['q-om-1']).toBe('d');
  });

  it("at the hand-in, keeps computer 2's answer to a question changed on both and takes computer 1's other changes", async () => {
    const { one, two } = await movedToComputer2();
    one.answer('q-om-1', 'd');
    one.answer('q-om-3', 'e');
    two.answer('q-om-1', 'c');
    await two.save();
    expect((await one.handIn()).errors).toBeUndefined();
    expect(savedAnswers()).toMatchObject({ 'q-om-1': 'c', 'q-om-2': 'b', 'q-om-3': 'e' });
  });

  it('says how long ago to the millisecond, never rounded down to look older than it is', async () => {
    const { one, two } = await movedToComputer2();
    one.answer('q-om-1', 'd');
    two.answer('q-om-1', 'c');
    await two.save();
    server.app.clock.advance(0.75);
    expectAgeFrom(await save(one), 0.75);
  });

  it('from a computer recorded before revisions were kept: what it last saw still tells', async () => {
    const { one, two } = await movedToComputer2();
    server.db.prepare('DELETE FROM seat_revisions').run();
    one.answer('q-om-1', 'd');
    one.answer('q-om-3', 'e');
    two.answer('q-om-2', 'c');
    await two.save();
    expect(await save(one)).toBeNull();
    expect(savedAnswers()).toMatchObject({ 'q-om-1': 'd', 'q-om-2': 'c', 'q-om-3': 'e' });
    // Answered on computer 2 where computer 1 last saw none: computer 1's change waits.
    two.answer('q-om-4', 'f');
    expect(await save(two)).toBeNull();
    one.answer('q-om-4', 'g');
    expect((await save(one))?.extensions?.questionIds).toEqual(['q-om-4']);
    expect(savedAnswers()['q-om-4']).toBe('f');
  });
});

describe('answers from a sign-in that never started or resumed the session (the same computer signed in again, or kept answers sent at the next sign-in)', () => {
  // Computer 1 saved "a" and "b" under its first sign-in; its new sign-in holds "x" for the first
  // answer, "b" still for the second and a new answer "y" to the fourth.
  it.each([
    {
      road: 'open paper, sent again as it was: refused again, the earlier sign-in counts as another computer',
      handedIn: false,
      then: async (fresh) => save(fresh),
      refusedAgain: true,
      saved: 'a',
    },
    {
      road: 'open paper, sent again after resuming: taken',
      handedIn: false,
      then: async (fresh) => {
        await fresh.resume();
        fresh.answer('q-om-1', 'x');
        return save(fresh);
      },
      refusedAgain: false,
      saved: 'x',
    },
    {
      road: 'paper handed in by the invigilator (it cannot be resumed), sent again: taken',
      handedIn: true,
      then: async (fresh) => save(fresh),
      refusedAgain: false,
      saved: 'x',
    },
    {
      road: 'paper handed in, then changed on computer 2 before it is sent again: refused again',
      handedIn: true,
      then: async (fresh, { two }) => {
        two.answer('q-om-1', 'c');
        expect(await save(two)).toBeNull();
        return save(fresh);
      },
      refusedAgain: true,
      saved: 'c',
    },
  ])('$road', async ({ handedIn, then, refusedAgain, saved }) => {
    const pcs = await movedToComputer2();
    if (handedIn) expect((await server.admin('POST', `/sessions/${sessionId}/submit`)).status).toBe(200);
    server.app.clock.advance(30);
    const fresh = await computer();
    Object.assign(fresh.page, { 'q-om-1': 'x', 'q-om-2': 'b', 'q-om-4': 'y' });
    const first = await save(fresh);
    expect(first.extensions).toMatchObject({ reason: 'CHANGED_ELSEWHERE', questionIds: ['q-om-1'] });
    expectAgeFrom(first, 30);
    // Every other answer is taken at once.
    expect(savedAnswers()).toMatchObject({ 'q-om-1': 'a', 'q-om-2': 'b', 'q-om-4': 'y' });

    const again = await then(fresh, pcs);
    expect(again?.extensions?.reason ?? null).toBe(refusedAgain ? 'CHANGED_ELSEWHERE' : null);
    expect(savedAnswers()).toMatchObject({ 'q-om-1': saved, 'q-om-2': 'b', 'q-om-4': 'y' });
  });

  it('answered nowhere else: taken at once', async () => {
    await movedToComputer2();
    const fresh = await computer();
    Object.assign(fresh.page, { 'q-om-5': 'x' });
    expect(await save(fresh)).toBeNull();
    expect(savedAnswers()['q-om-5']).toBe('x');
  });
});
