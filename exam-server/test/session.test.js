import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  EXAM_QUESTIONS,
  EXISTING_SESSION_RESYNC,
  FLAG_QUESTION,
  REPORT_VIOLATION,
  SAVE_EXAM_SESSION,
  START_EXAM_SESSION,
  SUBMIT_RESPONSE,
} from '../../src/components/query/operations.ts';
import { postGraphQL } from './graphqlClient.js';
import { DEMO, firstError, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
let server;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

/** Signs in, starts a session on a paper type and, unless told not to, begins it. */
async function sitting(student, { type = EXAM.types.objective, begin = true } = {}) {
  const token = await tokenFor(server, student);
  const call = async (doc, variables) => (await server.gql(doc, variables, token)).body;
  const started = await call(START_EXAM_SESSION, {
    input: { exam: EXAM.id, examType: type, student: student.id, school: DEMO.school.id },
  });
  const sessionId = started.data.startExamSession.sessionId;
  if (begin) {
    server.app.clock.advance(11);
    const begun = await call(BEGIN_EXAM_SESSION, { input: { sessionId } });
    expect(begun.errors).toBeUndefined();
  }
  return { token, call, sessionId, started: started.data.startExamSession };
}

/** Answers for the objective paper's maths questions, as the page sends them. */
const mathsAnswers = (answers) =>
  Object.entries(answers).map(([id, answer]) => ({
    subjectId: DEMO.papers.objectiveMaths,
    sectionId: ['q-om-5', 'q-om-6'].includes(id) ? 'sec-om-b' : 'sec-om-a',
    id,
    answer,
  }));

const saveInput = (sessionId, responses, extra = {}) => ({
  sessionId,
  responses,
  timeUsedSecs: 30,
  questionsAnswered: responses.filter((r) => typeof r.answer === 'string' && r.answer.trim()).length,
  totalQuestions: 11,
  lastTarget: { subject: 0, section: 0, question: 1 },
  ...extra,
});

describe('briefing wait', () => {
  it('refuses to begin during the wait with BRIEFING_WAIT and the seconds left, then begins', async () => {
    const { call, sessionId, started } = await sitting(DEMO.students.ada, { begin: false });
    expect(started.briefingWaitRemainingSecs).toBeGreaterThan(0);
    server.app.clock.advance(4);
    const refused = await call(BEGIN_EXAM_SESSION, { input: { sessionId } });
    expect(refused.errors[0].extensions).toMatchObject({ code: 'FORBIDDEN', reason: 'BRIEFING_WAIT', waitSecs: 6 });
    server.app.clock.advance(6);
    const begun = await call(BEGIN_EXAM_SESSION, { input: { sessionId } });
    expect(begun.data.beginExamSession).toMatchObject({ sessionId, status: 'ACTIVE', timeAllowedSecs: 3600 });
  });
});

describe('begin refusals', () => {
  it('refuses a foreign session, a handed-in one, and a paper that closed during the briefing', async () => {
    const emeka = await sitting(DEMO.students.emeka, { type: EXAM.types.theory, begin: false });
    const ada = await sitting(DEMO.students.ada, { type: EXAM.types.objective, begin: false });
    expect(firstError(await ada.call(BEGIN_EXAM_SESSION, { input: { sessionId: emeka.sessionId } })).code).toBe(
      'NOT_FOUND',
    );

    await server.admin('PATCH', `/exam-types/${EXAM.types.theory}`, { closesAt: server.app.clock.now() + 5000 });
    server.app.clock.advance(11);
    expect(firstError(await emeka.call(BEGIN_EXAM_SESSION, { input: { sessionId: emeka.sessionId } }))).toEqual({
      code: 'FORBIDDEN',
      message: 'This paper has closed.',
    });
    await server.admin('PATCH', `/exam-types/${EXAM.types.theory}`, { closesAt: null });

    expect((await emeka.call(BEGIN_EXAM_SESSION, { input: { sessionId: emeka.sessionId } })).errors).toBeUndefined();
    await server.admin('POST', `/sessions/${emeka.sessionId}/flag`);
    await emeka.call(SUBMIT_RESPONSE, {
      input: { responses: [], student: DEMO.students.emeka.id, timeTaken: 1, sessionId: emeka.sessionId },
    });
    expect(firstError(await emeka.call(BEGIN_EXAM_SESSION, { input: { sessionId: emeka.sessionId } })).code).toBe(
      'CONFLICT',
    );
    const again = await emeka.call(START_EXAM_SESSION, {
      input: { exam: EXAM.id, examType: EXAM.types.theory, student: DEMO.students.emeka.id },
    });
    expect(firstError(again)).toEqual({
      code: 'CONFLICT',
      message: 'Your paper has been flagged for review by the invigilator. Please speak to your invigilator.',
    });
  });
});

describe('questions', () => {
  it('sends paper content without answer keys, in the asked order', async () => {
    const { call } = await sitting(DEMO.students.tunde, { begin: false });
    const { data } = await call(EXAM_QUESTIONS, {
      input: { questions: [DEMO.papers.objectiveEnglish, DEMO.papers.objectiveMaths] },
    });
    expect(data.examQuestions.map((p) => p.id)).toEqual([DEMO.papers.objectiveEnglish, DEMO.papers.objectiveMaths]);
    const maths = data.examQuestions[1];
    expect(maths.sections.map((s) => s.questions.length)).toEqual([4, 2, 0]);
    expect(maths.sections[0].questions[2].image).toMatch(/^data:image\/png;base64,/);
    expect(data.examQuestions[0].sections[0].passage).toMatch(/harmattan/);
    const text = JSON.stringify(data);
    expect(text).not.toMatch(/"answer"|explanation|modelAnswer/);
    expect(text).toContain('data-latex');
  });

  it('keeps a paper from a student without a session on its paper type', async () => {
    const { call } = await sitting(DEMO.students.tunde, { begin: false });
    const theory = await call(EXAM_QUESTIONS, { input: { questions: [DEMO.papers.theoryMaths] } });
    expect(firstError(theory).code).toBe('FORBIDDEN');
    const unknown = await call(EXAM_QUESTIONS, { input: { questions: ['paper-nowhere'] } });
    expect(firstError(unknown).code).toBe('NOT_FOUND');
  });
});

describe('saving', () => {
  it('merges answers, keeps saved ones from a null, and resumes them with the last position', async () => {
    const { call, sessionId } = await sitting(DEMO.students.grace);
    server.app.clock.advance(100);
    await call(SAVE_EXAM_SESSION, {
      input: saveInput(sessionId, mathsAnswers({ 'q-om-1': '4', 'q-om-2': '<p>7/8</p>' })),
    });
    const second = await call(SAVE_EXAM_SESSION, {
      input: saveInput(sessionId, mathsAnswers({ 'q-om-1': null, 'q-om-2': '', 'q-om-4': '9' }), {
        timeUsedSecs: 95,
        lastTarget: { subject: 0, section: 1, question: 0 },
      }),
    });
    expect(second.data.saveExamSession).toEqual({ id: sessionId });
    const resumed = await call(START_EXAM_SESSION, {
      input: { exam: EXAM.id, examType: EXAM.types.objective, student: DEMO.students.grace.id },
    });
    const s = resumed.data.startExamSession;
    const byId = Object.fromEntries(s.responses.map((r) => [r.id, r.answer]));
    expect(byId).toEqual({ 'q-om-1': '4', 'q-om-2': '', 'q-om-4': '9' });
    expect(s).toMatchObject({
      sessionId,
      status: 'ACTIVE',
      timeUsedSecs: 95,
      lastTarget: { subject: 0, section: 1, question: 0 },
      briefingWaitRemainingSecs: 0,
    });
  });

  it('accepts the keep-alive save, which names no operation', async () => {
    const { token, sessionId, call } = await sitting(DEMO.students.emeka, { begin: true });
    const { body } = await postGraphQL(
      server,
      'mutation saveExamSession($input: SaveExamSessionInput!) { saveExamSession(input: $input) { id } }',
      { input: saveInput(sessionId, mathsAnswers({ 'q-om-4': '9' })) },
      { token, keepalive: true },
    );
    expect(body).toEqual({ data: { saveExamSession: { id: sessionId } } });
    const resync = await call(START_EXAM_SESSION, {
      input: { exam: EXAM.id, examType: EXAM.types.objective, student: DEMO.students.emeka.id },
    });
    expect(resync.data.startExamSession.responses).toEqual(mathsAnswers({ 'q-om-4': '9' }));
  });

  it("refuses a session that is not the student's own, and oversized answers", async () => {
    const { sessionId } = await sitting(DEMO.students.emeka, { begin: false });
    const other = await sitting(DEMO.students.ada, { type: EXAM.types.theory, begin: false });
    const foreign = await other.call(SAVE_EXAM_SESSION, { input: saveInput(sessionId, []) });
    expect(firstError(foreign).code).toBe('NOT_FOUND');
    const huge = await other.call(SAVE_EXAM_SESSION, {
      input: saveInput(other.sessionId, mathsAnswers({ 'q-om-1': 'x'.repeat(200_001) })),
    });
    expect(firstError(huge).code).toBe('BAD_USER_INPUT');
  });
});

describe('answers outside the paper', () => {
  it('refuses a save naming one, and a hand-in drops it, so the saved list never outgrows the paper', async () => {
    const student = DEMO.students.chioma;
    await server.admin('PUT', '/overrides', {
      studentId: student.id,
      examTypeId: EXAM.types.objective,
      allowAccess: true,
    });
    const { call, sessionId } = await sitting(student);
    const stranger = {
      subjectId: DEMO.papers.objectiveMaths,
      sectionId: 'sec-om-a',
      id: 'not-a-question',
      answer: 'x',
    };
    const refused = await call(SAVE_EXAM_SESSION, {
      input: saveInput(sessionId, [...mathsAnswers({ 'q-om-1': '4' }), stranger]),
    });
    expect(firstError(refused).code).toBe('BAD_USER_INPUT');
    await call(SAVE_EXAM_SESSION, { input: saveInput(sessionId, mathsAnswers({ 'q-om-1': '4' })) });
    // A list grown before the check (an older server) is trimmed by the next hand-in.
    const saved = JSON.parse(
      server.db.prepare('SELECT responses_json FROM sessions WHERE id = ?').get(sessionId).responses_json,
    );
    server.db
      .prepare('UPDATE sessions SET responses_json = ? WHERE id = ?')
      .run(JSON.stringify([...saved, { ...stranger, id: 'old-stranger' }]), sessionId);

    const handedIn = await call(SUBMIT_RESPONSE, {
      input: {
        responses: [
          { question: DEMO.papers.objectiveMaths, answers: [[...mathsAnswers({ 'q-om-2': '7/8' }), stranger], [], []] },
        ],
        student: student.id,
        timeTaken: 60,
        sessionId,
      },
    });
    expect(handedIn.errors).toBeUndefined();
    const kept = JSON.parse(
      server.db.prepare('SELECT responses_json FROM sessions WHERE id = ?').get(sessionId).responses_json,
    );
    expect(kept.map((r) => r.id)).toEqual(['q-om-2', 'q-om-1']);
  });
});

describe('hand-in and grading', () => {
  it('marks objective answers, leaves written ones pending, and refuses saves afterwards', async () => {
    const student = DEMO.students.tunde;
    const { call, sessionId } = await sitting(student);
    const answers = mathsAnswers({
      'q-om-1': '4',
      'q-om-2': '7/8',
      'q-om-3': '12 cm',
      'q-om-4': null,
      'q-om-5': 'true',
      'q-om-6': 'True',
    });
    const submitted = await call(SUBMIT_RESPONSE, {
      input: {
        responses: [{ question: DEMO.papers.objectiveMaths, answers: [answers.slice(0, 4), answers.slice(4), []] }],
        cass: 'cass-exam',
        term: 'term-2',
        student: student.id,
        timeTaken: 600,
        sessionId,
      },
    });
    expect(submitted.errors).toBeUndefined();
    const { grades, review } = submitted.data.submitResponse;
    // 4 points of 7: q1 (1) + q2 (1, markup ignored) + q5 (1, any case); q3 wrong (2 points), q4 unanswered, q6 wrong
    // Every paper the student sits under the paper type is marked, whichever the hand-in names.
    expect(grades.map((g) => g.subject.name)).toEqual(['mathematics', 'english language', 'physics']);
    expect(grades[0]).toEqual({
      id: DEMO.papers.objectiveMaths,
      attempts: 1,
      subject: { name: 'mathematics' },
      percentage: 42.86,
      totalPoints: 7,
      totalQuestions: 6,
    });
    const item = (id) => review.find((r) => r.id === id);
    expect(item('q-om-3')).toMatchObject({
      isCorrect: false,
      score: 0,
      maxScore: 2,
      correctAnswer: '10 cm',
      studentAnswer: '12 cm',
      number: 3,
      sectionName: 'Section A',
    });
    expect(item('q-om-4')).toMatchObject({ answered: false, isCorrect: false, pending: false });
    expect(item('q-om-1').explanation).toMatch(/data-latex/);

    const late = await call(SAVE_EXAM_SESSION, { input: saveInput(sessionId, answers) });
    expect(firstError(late).code).toBe('CONFLICT');
    // A retried hand-in whose first reply was lost gets the same result again.
    const retried = await call(SUBMIT_RESPONSE, {
      input: { responses: [], student: student.id, timeTaken: 600, sessionId },
    });
    expect(retried.data.submitResponse.grades).toEqual(grades);
  });

  it('counts the best electives and marks written answers pending', async () => {
    const student = DEMO.students.grace;
    const { call, sessionId } = await sitting(student, { type: EXAM.types.theory });
    const r = (sectionId, id, answer) => ({ subjectId: DEMO.papers.theoryMaths, sectionId, id, answer });
    const submitted = await call(SUBMIT_RESPONSE, {
      input: {
        responses: [
          {
            question: DEMO.papers.theoryMaths,
            answers: [
              [r('sec-tm-a', 'q-tm-1', '<p>(x-2)(x-3)</p>')],
              [
                r('sec-tm-b', 'q-tm-3', '<p><span data-type="inline-math" data-latex="x=3"></span></p>'),
                r('sec-tm-b', 'q-tm-2', null),
                r('sec-tm-b', 'q-tm-4', '<p>&nbsp;</p>'),
                r('sec-tm-b', 'q-tm-5', null),
              ],
            ],
          },
        ],
        student: student.id,
        timeTaken: 100,
        sessionId,
      },
    });
    const { grades, review } = submitted.data.submitResponse;
    // compulsory 5 + best two electives out of 5 each = 15 points possible
    expect(grades[0]).toMatchObject({ totalPoints: 15, percentage: 0, totalQuestions: 5 });
    const item = (id) => review.find((x) => x.id === id);
    expect(item('q-tm-3')).toMatchObject({ pending: true, answered: true, isCorrect: null, number: 1 });
    expect(item('q-tm-4')).toMatchObject({ pending: false, answered: false });
    expect(item('q-tm-1').correctAnswer).toMatch(/x-2/);
  });

  it.each([
    [
      'hides scores',
      { showScore: false },
      { percentage: null, score: null, correctAnswer: '10 cm', studentAnswer: '12 cm' },
    ],
    [
      'hides correct answers',
      { showCorrectAnswers: false },
      { percentage: 0, correctAnswer: null, explanation: null, isCorrect: null, studentAnswer: '12 cm' },
    ],
    ['hides the student answers', { showStudentAnswers: false }, { studentAnswer: null, correctAnswer: '10 cm' }],
    [
      'withholds everything until a manual release',
      { releaseMode: 'MANUAL' },
      { percentage: null, score: null, correctAnswer: null, isCorrect: null, studentAnswer: '12 cm' },
    ],
  ])('a grading setting that %s', async (_what, grading, expected) => {
    const db = server.db;
    const saved = db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(EXAM.id).settings_json;
    await server.admin('PATCH', `/exams/${EXAM.id}/settings`, { grading });
    await server.admin('PUT', '/overrides', {
      studentId: DEMO.students.emeka.id,
      examTypeId: EXAM.types.objective,
      attemptLimit: 99,
    });
    // Only the papers of subjects a student sits are marked: Emeka sits mathematics for this test.
    db.prepare('INSERT OR IGNORE INTO student_subjects (student_id, subject_id) VALUES (?, ?)').run(
      DEMO.students.emeka.id,
      DEMO.subjects.maths,
    );
    try {
      const student = DEMO.students.emeka;
      const { call, sessionId } = await sitting(student);
      const answers = mathsAnswers({ 'q-om-3': '12 cm' });
      const { data } = await call(SUBMIT_RESPONSE, {
        input: {
          responses: [{ question: DEMO.papers.objectiveMaths, answers: [answers, [], []] }],
          student: student.id,
          timeTaken: 5,
          sessionId,
        },
      });
      const item = data.submitResponse.review.find((x) => x.id === 'q-om-3');
      const { percentage } = data.submitResponse.grades[0];
      expect({ percentage, ...item }).toMatchObject(expected);
    } finally {
      db.prepare('UPDATE exams SET settings_json = ? WHERE id = ?').run(saved, EXAM.id);
      db.prepare('DELETE FROM student_subjects WHERE student_id = ? AND subject_id = ?').run(
        DEMO.students.emeka.id,
        DEMO.subjects.maths,
      );
    }
  });
});

describe('violations', () => {
  it.each([
    [true, 'SUBMITTED', true],
    [false, 'FLAGGED', false],
  ])('at the limit with autoSubmitOnViolation %s the session becomes %s', async (autoSubmit, status, autoSubmitted) => {
    const saved = server.db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(EXAM.id).settings_json;
    await server.admin('PATCH', `/exams/${EXAM.id}/settings`, {
      security: { maxViolations: 2, autoSubmitOnViolation: autoSubmit },
    });
    await server.admin('PUT', '/overrides', {
      studentId: DEMO.students.chioma.id,
      examTypeId: EXAM.types.theory,
      allowAccess: true,
      attemptLimit: 9,
    });
    try {
      const { call, sessionId } = await sitting(DEMO.students.chioma, { type: EXAM.types.theory });
      const first = await call(REPORT_VIOLATION, { input: { sessionId, type: 'tab_switch' } });
      expect(first.data.reportViolation).toEqual({ violations: 1, autoSubmitted: false });
      const second = await call(REPORT_VIOLATION, { input: { sessionId, type: 'copy_paste' } });
      expect(second.data.reportViolation).toEqual({ violations: 2, autoSubmitted });
      const resync = await call(EXISTING_SESSION_RESYNC, {
        examType: EXAM.types.theory,
        student: DEMO.students.chioma.id,
      });
      expect(resync.data.existingSession.status).toBe(status);
      const bad = await call(REPORT_VIOLATION, { input: { sessionId, type: 'sneezing' } });
      expect(firstError(bad).code).toBe('BAD_USER_INPUT');
      // The paper was handed in by the limit and not by the student: nothing more to add.
      if (autoSubmit)
        expect(firstError(await call(SAVE_EXAM_SESSION, { input: saveInput(sessionId, []) })).code).toBe('CONFLICT');
      server.db.prepare("UPDATE sessions SET status = 'SUBMITTED', finalized = 1 WHERE id = ?").run(sessionId);
    } finally {
      server.db.prepare('UPDATE exams SET settings_json = ? WHERE id = ?').run(saved, EXAM.id);
    }
  });
});

describe('invigilator hand-in', () => {
  it('lets the student hand in the newest answers after the invigilator submitted the paper', async () => {
    const student = DEMO.students.ada;
    const { call, sessionId } = await sitting(student, { type: EXAM.types.objective });
    await call(SAVE_EXAM_SESSION, { input: saveInput(sessionId, mathsAnswers({ 'q-om-1': '2' })) });
    const forced = await server.admin('POST', `/sessions/${sessionId}/submit`);
    expect(forced.body.status).toBe('SUBMITTED');
    // The exam screen saves, then submits, when it hears of the hand-in.
    expect(
      (await call(SAVE_EXAM_SESSION, { input: saveInput(sessionId, mathsAnswers({ 'q-om-1': '4' })) })).errors,
    ).toBeUndefined();
    const { data } = await call(SUBMIT_RESPONSE, {
      input: {
        responses: [{ question: DEMO.papers.objectiveMaths, answers: [mathsAnswers({ 'q-om-1': '4' }), [], []] }],
        student: student.id,
        timeTaken: 50,
        sessionId,
      },
    });
    expect(data.submitResponse.review.find((r) => r.id === 'q-om-1').isCorrect).toBe(true);
    expect((await server.admin('POST', `/sessions/${sessionId}/pause`)).status).toBe(409);
  });
});

describe('closing time', () => {
  it("hands in open papers a minute after the paper closed, and marks the page's later hand-in from the saved answers", async () => {
    const student = DEMO.students.musa;
    await server.admin('PUT', '/overrides', {
      studentId: student.id,
      examTypeId: EXAM.types.objective,
      allowAccess: true,
    });
    // Excluded students stay excluded: lift the exclusion for this test.
    const saved = server.db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(EXAM.id).settings_json;
    await server.admin('PATCH', `/exams/${EXAM.id}/settings`, { access: { excludedStudents: [] } });
    try {
      await server.admin('PATCH', `/exam-types/${EXAM.types.objective}`, {
        closesAt: server.app.clock.now() + 120_000,
      });
      const { call, sessionId } = await sitting(student);
      await call(SAVE_EXAM_SESSION, { input: saveInput(sessionId, mathsAnswers({ 'q-om-4': '9' })) });
      server.app.clock.advance(150);
      expect((await server.admin('POST', '/sweep')).body.handedIn).toEqual([]);
      server.app.clock.advance(60);
      expect((await server.admin('POST', '/sweep')).body.handedIn).toContain(sessionId);
      const { body } = await server.admin('GET', `/sessions/${sessionId}`);
      expect(body.status).toBe('SUBMITTED');
      const own = await call(SUBMIT_RESPONSE, {
        input: {
          responses: [
            { question: DEMO.papers.objectiveMaths, answers: [mathsAnswers({ 'q-om-4': '9', 'q-om-1': '4' }), [], []] },
          ],
          student: student.id,
          timeTaken: 100,
          sessionId,
        },
      });
      // The answer that came after the sweep is kept for the invigilator, not marked.
      expect(own.data.submitResponse.review.filter((r) => r.isCorrect).map((r) => r.id)).toEqual(['q-om-4']);
      const late = await server.admin('GET', `/sessions/${sessionId}/late-answers`);
      expect(late.body).toEqual([
        { questionId: 'q-om-1', answer: '4', reason: 'HANDED_IN', receivedAt: expect.any(String) },
      ]);
    } finally {
      server.db.prepare('UPDATE exams SET settings_json = ? WHERE id = ?').run(saved, EXAM.id);
      server.db.prepare('UPDATE exam_types SET closes_at = NULL').run();
    }
  });
});

describe('question flags', () => {
  it('records a flag on a question of the paper and refuses empty or foreign ones', async () => {
    const { call, sessionId } = await sitting(DEMO.students.tunde, { type: EXAM.types.theory, begin: false });
    const ok = await call(FLAG_QUESTION, {
      input: { subQuestionId: 'q-tm-1', comment: ' The formula is cut off ', context: 'EXAM', sessionId },
    });
    expect(ok.data.flagQuestion.success).toBe(true);
    expect(
      (await call(FLAG_QUESTION, { input: { subQuestionId: 'q-tm-1', comment: '   ', context: 'EXAM', sessionId } }))
        .errors[0].extensions.code,
    ).toBe('BAD_USER_INPUT');
    expect(
      (await call(FLAG_QUESTION, { input: { subQuestionId: 'q-om-1', comment: 'x', context: 'EXAM', sessionId } }))
        .errors[0].extensions.code,
    ).toBe('NOT_FOUND');
    expect(
      (await call(FLAG_QUESTION, { input: { subQuestionId: 'bank-001', comment: 'typo', context: 'PRACTICE' } })).data
        .flagQuestion.success,
    ).toBe(true);
    const flags = (await server.admin('GET', '/flags')).body;
    expect(flags.map((f) => [f.question_id, f.comment, f.context, f.session_id])).toEqual([
      ['q-tm-1', 'The formula is cut off', 'EXAM', sessionId],
      ['bank-001', 'typo', 'PRACTICE', null],
    ]);
  });

  it("takes flags on the interface tutorial's questions, which the page builds itself", async () => {
    const { call, sessionId } = await sitting(DEMO.students.tunde, { type: EXAM.types.theory, begin: false });
    const flag = (input) => call(FLAG_QUESTION, { input: { comment: 'unclear', context: 'PRACTICE', ...input } });
    expect((await flag({ subQuestionId: 'practice-q2' })).data.flagQuestion.success).toBe(true);
    expect((await flag({ subQuestionId: 'practice-q9' })).errors[0].extensions.code).toBe('NOT_FOUND');
    // A practice paper has no session; a practice flag naming one is refused, whoever's it is.
    expect((await flag({ subQuestionId: 'practice-q1', sessionId })).errors[0].extensions.code).toBe('BAD_USER_INPUT');
    const flags = (await server.admin('GET', '/flags')).body.filter((f) => f.question_id.startsWith('practice-'));
    expect(flags.map((f) => [f.question_id, f.context, f.session_id])).toEqual([['practice-q2', 'PRACTICE', null]]);
  });
});
