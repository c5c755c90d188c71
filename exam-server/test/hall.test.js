import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { START_EXAM_SESSION, STUDENT_LOGIN } from '../../src/components/query/operations.ts';
import { loadConfig } from '../src/config.js';
import { HALL_PASSWORD, hallStudentId, seedHall } from '../src/seedHall.js';
import { DEMO, firstError, startTestServer } from './helpers.js';

describe('a hall of generated students', () => {
  let server;
  beforeAll(async () => {
    server = await startTestServer({ env: { EXAM_SERVER_SIGN_IN_ADDRESS_LIMIT: '3' } });
    seedHall(server.db, 12);
  });
  afterAll(() => server.close());

  it('signs in with the hall password and starts the running exam', async () => {
    for (const n of [1, 12]) {
      const { body } = await server.gql(STUDENT_LOGIN, { studentId: hallStudentId(n), password: HALL_PASSWORD });
      const { token, student } = body.data.studentLogin;
      expect(student.subjects.map((s) => s.name)).toEqual(['english language', 'mathematics', 'physics']);
      const exam = DEMO.exams.internal;
      const started = await server.gql(
        START_EXAM_SESSION,
        { input: { exam: exam.id, examType: exam.types.objective, student: student.id } },
        token,
      );
      expect(started.body.data.startExamSession.status).toBe('NOT_STARTED');
    }
    expect(
      (await server.gql(STUDENT_LOGIN, { studentId: hallStudentId(13), password: HALL_PASSWORD })).body.errors,
    ).toHaveLength(1);
  });

  it('takes its size and the sign-in limit per address from the settings', async () => {
    expect(loadConfig({ EXAM_SERVER_HALL_STUDENTS: '1000' }).hallStudents).toBe(1000);
    expect(() => loadConfig({ EXAM_SERVER_HALL_STUDENTS: '-1' })).toThrow(/EXAM_SERVER_HALL_STUDENTS/);
    expect(loadConfig({}).signInAddressLimit).toBe(100);
    expect(() => loadConfig({ EXAM_SERVER_SIGN_IN_ADDRESS_LIMIT: '0' })).toThrow(/SIGN_IN_ADDRESS_LIMIT/);
    // This server lets three failures per address through unslowed (one was counted above); the
    // fourth goes through and makes the next wait.
    const codes = [];
    for (let i = 0; i < 4; i += 1)
      codes.push(firstError((await server.gql(STUDENT_LOGIN, { studentId: `NOBODY-${i}`, password: 'x' })).body).code);
    expect(codes).toEqual(['FORBIDDEN', 'FORBIDDEN', 'FORBIDDEN', 'RATE_LIMITED']);
  });
});
