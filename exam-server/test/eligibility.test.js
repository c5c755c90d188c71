import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { EXAM_INFO, EXISTING_SESSION, START_EXAM_SESSION } from '../../src/components/query/operations.ts';
import { DEMO, firstError, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const OBJECTIVE = EXAM.types.objective;
let server;
let baseSettings;
beforeAll(async () => {
  server = await startTestServer();
  baseSettings = server.db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(EXAM.id).settings_json;
});
afterAll(() => server.close());
afterEach(() => {
  server.db.prepare('UPDATE exams SET settings_json = ? WHERE id = ?').run(baseSettings, EXAM.id);
  server.db.prepare('UPDATE exam_types SET opens_at = NULL, closes_at = NULL, is_active = 1').run();
  server.db.prepare('DELETE FROM overrides').run();
});

const start = async (student, type = OBJECTIVE, exam = EXAM.id) =>
  server.gql(
    START_EXAM_SESSION,
    { input: { exam, examType: type, student: student.id, school: DEMO.school.id } },
    await tokenFor(server, student),
  );

describe('exam information', () => {
  it('gives the school exam with settings, paper types and papers', async () => {
    const token = await tokenFor(server, DEMO.students.tunde);
    const { body } = await server.gql(EXAM_INFO, { input: { id: EXAM.id, studentClass: 3, queryType: 'cbt' } }, token);
    const exam = body.data.exam;
    expect(exam).toMatchObject({
      id: EXAM.id,
      examCategory: 'INTERNAL',
      cass: { id: 'cass-exam' },
      term: { id: 'term-2' },
    });
    expect(exam.settings.access.excludedStudents).toEqual([{ id: DEMO.students.musa.id }]);
    expect(exam.types.map((t) => t.id)).toEqual([EXAM.types.objective, EXAM.types.theory]);
    expect(exam.types[0].questions.map((p) => p.id)).toEqual([
      DEMO.papers.objectiveMaths,
      DEMO.papers.objectiveEnglish,
      DEMO.papers.objectivePhysics,
    ]);
    expect(exam.types[0].settings.navigation.showOneQuestionAtATime).toBe(true);
  });

  it.each([
    ['no exam id', {}, 'NOT_FOUND'],
    ['an exam of no school of theirs', { id: 'exam-elsewhere' }, 'NOT_FOUND'],
  ])('refuses %s', async (_what, input, code) => {
    const token = await tokenFor(server, DEMO.students.tunde);
    const { body } = await server.gql(EXAM_INFO, { input: { ...input, queryType: 'cbt' } }, token);
    expect(firstError(body).code).toBe(code);
  });
});

describe('eligibility at session start, first rule wins', () => {
  const setAccess = (access) => server.admin('PATCH', `/exams/${EXAM.id}/settings`, { access });

  it.each([
    // who, access patch, expected message (null = allowed)
    [
      'an excluded student, even when listed by name and class',
      'musa',
      { allowedStudents: [{ id: DEMO.students.musa.id }] },
      'Your school has removed you from the list of students taking this exam. Please speak to your invigilator.',
    ],
    [
      'a student missing from the allowed students, before the class rule',
      'chioma',
      { allowedStudents: [{ id: DEMO.students.tunde.id }] },
      'You are not on the list of students registered for this exam. Please speak to your invigilator.',
    ],
    ['a student of another class', 'chioma', {}, 'This exam is not for your class.'],
    ['a listed student of a listed class', 'tunde', { allowedStudents: [{ id: DEMO.students.tunde.id }] }, null],
    [
      'anyone when approval is required',
      'tunde',
      { requireApproval: true },
      'Your school has to approve your access to this exam first. Please speak to your invigilator.',
    ],
  ])('%s', async (_what, who, access, message) => {
    await setAccess(access);
    const { body } = await start(DEMO.students[who]);
    if (message === null) {
      expect(body.errors).toBeUndefined();
      expect(body.data.startExamSession.status).toBe('NOT_STARTED');
    } else {
      expect(firstError(body)).toEqual({ code: 'FORBIDDEN', message });
    }
  });

  it('lets an override grant access past the class list', async () => {
    await server.admin('PUT', '/overrides', {
      studentId: DEMO.students.chioma.id,
      examTypeId: OBJECTIVE,
      allowAccess: true,
    });
    const { body } = await start(DEMO.students.chioma);
    expect(body.errors).toBeUndefined();
  });

  it('skips the student and class lists for a walk-up candidate but not the excluded list', async () => {
    const { body: redeemed } = await server.gql(
      'mutation R($input: RedeemExamCodeInput!) { redeemExamCode(input: $input) { token student { id } } }',
      { input: { code: DEMO.spareExamCodes[1], firstName: 'Ife', lastName: 'Oke', isResuming: false } },
    );
    const { token, student } = redeemed.data.redeemExamCode;
    const entrance = DEMO.exams.entrance;
    await server.admin('PATCH', `/exams/${entrance.id}/settings`, {
      access: { allowedClasses: [{ id: 'cls-jss3a' }], allowedStudents: [{ id: 'someone' }] },
    });
    const input = { exam: entrance.id, examType: entrance.types.entrance, student: student.id, school: DEMO.school.id };
    expect((await server.gql(START_EXAM_SESSION, { input }, token)).body.errors).toBeUndefined();
    await server.admin('PATCH', `/exams/${entrance.id}/settings`, {
      access: { excludedStudents: [{ id: student.id }] },
    });
    expect(firstError((await server.gql(START_EXAM_SESSION, { input }, token)).body).message).toMatch(/removed you/);
  });
});

describe('session start rules', () => {
  it('refuses to start a session for someone else', async () => {
    const token = await tokenFor(server, DEMO.students.ada);
    const { body } = await server.gql(
      START_EXAM_SESSION,
      { input: { exam: EXAM.id, examType: OBJECTIVE, student: DEMO.students.tunde.id } },
      token,
    );
    expect(firstError(body).code).toBe('FORBIDDEN');
  });

  it('returns the same session while it is open, with a seed and briefing figures', async () => {
    const first = (await start(DEMO.students.grace, EXAM.types.theory)).body.data.startExamSession;
    const again = (await start(DEMO.students.grace, EXAM.types.theory)).body.data.startExamSession;
    expect(again.sessionId).toBe(first.sessionId);
    expect(again.shuffleSeed).toBe(first.shuffleSeed);
    expect(first).toMatchObject({
      status: 'NOT_STARTED',
      timeAllowedSecs: 5400,
      extraTimeSecs: 0,
      minBriefingWaitSecs: 10,
      closesInSecs: null,
    });
    expect(first.briefingWaitRemainingSecs).toBeGreaterThan(8);
    expect(first.briefingWaitRemainingSecs).toBeLessThanOrEqual(10);
  });

  it.each([
    ['not open yet', { opensAt: Date.now() + 3600_000 }, /has not opened yet/],
    ['closed', { closesAt: Date.now() - 1000 }, /has closed/],
    ['inactive', { isActive: false }, /not open at the moment/],
  ])('refuses a paper that is %s', async (_what, patch, message) => {
    await server.admin('PATCH', `/exam-types/${OBJECTIVE}`, patch);
    const { body } = await start(DEMO.students.emeka);
    expect(firstError(body).code).toBe('FORBIDDEN');
    expect(firstError(body).message).toMatch(message);
  });

  it('refuses late entry after the grace period when late entry is off', async () => {
    await server.admin('PATCH', `/exams/${EXAM.id}/settings`, {
      timing: { lateEntryAllowed: false, lateEntryGracePeriod: 15 },
    });
    await server.admin('PATCH', `/exam-types/${OBJECTIVE}`, { opensAt: server.app.clock.now() - 20 * 60_000 });
    expect(firstError((await start(DEMO.students.emeka)).body).message).toMatch(/Late entry/);
    await server.admin('PATCH', `/exam-types/${OBJECTIVE}`, {
      opensAt: server.app.clock.now() - 10 * 60_000,
      closesAt: server.app.clock.now() + 600_000,
    });
    const ok = (await start(DEMO.students.emeka)).body.data.startExamSession;
    expect(ok.closesInSecs).toBeGreaterThan(590);
    expect(ok.closesInSecs).toBeLessThanOrEqual(600);
  });

  it('counts attempts against maxAttempts and an override attemptLimit', async () => {
    const student = DEMO.students.ada;
    const token = await tokenFor(server, student);
    const s1 = (await start(student, EXAM.types.theory)).body.data.startExamSession;
    server.db
      .prepare("UPDATE sessions SET status = 'SUBMITTED', finalized = 1, submitted_at = 1 WHERE id = ?")
      .run(s1.sessionId);
    expect(firstError((await start(student, EXAM.types.theory)).body)).toEqual({
      code: 'FORBIDDEN',
      message: 'You have already used your only attempt at this paper.',
    });

    await server.admin('PUT', '/overrides', { studentId: student.id, examTypeId: EXAM.types.theory, attemptLimit: 2 });
    const s2 = (await start(student, EXAM.types.theory)).body.data.startExamSession;
    expect(s2.sessionId).not.toBe(s1.sessionId);
    const existing = await server.gql(EXISTING_SESSION, { examType: EXAM.types.theory, student: student.id }, token);
    expect(existing.body.data.existingSession).toMatchObject({
      sessionId: s2.sessionId,
      attemptNumber: 2,
      override: { attemptLimit: 2 },
    });
  });

  it('answers null for a paper type never attempted, and only for the signed-in student', async () => {
    const token = await tokenFor(server, DEMO.students.tunde);
    expect(
      (await server.gql(EXISTING_SESSION, { examType: EXAM.types.theory, student: DEMO.students.tunde.id }, token)).body
        .data.existingSession,
    ).toBeNull();
    expect(
      firstError(
        (await server.gql(EXISTING_SESSION, { examType: EXAM.types.theory, student: DEMO.students.ada.id }, token))
          .body,
      ).code,
    ).toBe('FORBIDDEN');
  });
});
