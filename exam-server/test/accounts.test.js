import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  DISMISS_EXAM_GUIDE,
  MY_EXAM_PREFERENCES,
  REDEEM_EXAM_CODE,
  STUDENT_LOGIN,
  UPDATE_MY_EXAM_PREFERENCES,
  CANONICAL_CLASS_NAMES,
} from '../../src/components/query/operations.ts';
import { ADMIN_TOKEN, DEMO, firstError, startTestServer, tokenFor } from './helpers.js';

let server;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

describe('studentLogin', () => {
  it('returns a token and the student record the dashboard reads', async () => {
    const { body } = await server.gql(STUDENT_LOGIN, {
      studentId: DEMO.students.ada.studentId,
      password: DEMO.students.ada.password,
    });
    expect(body.errors).toBeUndefined();
    const { token, student } = body.data.studentLogin;
    expect(token.length).toBeGreaterThan(20);
    expect(student).toMatchObject({ id: DEMO.students.ada.id, isExternalCandidate: false, hasSeenExamGuide: false });
    // class › class › class indexes the school's class names
    expect(student.school.educationSystem.classes[student.class.class.class]).toBe('SSS 1');
    expect(student.school.activeExam.id).toBe(DEMO.exams.internal.id);
    expect(student.school.activeEntranceExam).toBeNull();
    expect(student.subjects.map((s) => s.id)).toContain(DEMO.subjects.maths);
    // the password hash is stored salted, never as the password
    const row = server.db.prepare('SELECT password_hash FROM students WHERE id = ?').get(DEMO.students.ada.id);
    expect(row.password_hash).toMatch(/^scrypt\$/);
    expect(row.password_hash).not.toContain(DEMO.students.ada.password);
  });

  it('refuses a wrong password and an unknown ID with the same message', async () => {
    const wrong = await server.gql(STUDENT_LOGIN, { studentId: DEMO.students.ada.studentId, password: 'not-it' });
    const unknown = await server.gql(STUDENT_LOGIN, { studentId: 'NOBODY', password: 'whatever' });
    expect(firstError(wrong.body)).toEqual({ code: 'FORBIDDEN', message: 'Incorrect student ID or password.' });
    expect(firstError(unknown.body)).toEqual(firstError(wrong.body));
    expect(wrong.body.data).toEqual({ studentLogin: null });
  });

  it.each([
    ['no token', undefined],
    ['a forged token', 'forged-token-value-that-was-never-issued'],
  ])('answers UNAUTHENTICATED to %s', async (_what, token) => {
    const { status, body } = await server.gql(MY_EXAM_PREFERENCES, {}, token);
    expect(status).toBe(200);
    expect(firstError(body).code).toBe('UNAUTHENTICATED');
  });

  it('lets a token expire', async () => {
    const token = await tokenFor(server, DEMO.students.tunde);
    expect((await server.gql(MY_EXAM_PREFERENCES, {}, token)).body.errors).toBeUndefined();
    server.app.clock.advance(13 * 3600);
    expect(firstError((await server.gql(MY_EXAM_PREFERENCES, {}, token)).body).code).toBe('UNAUTHENTICATED');
  });
});

describe('redeemExamCode', () => {
  const redeem = (input) => server.gql(REDEEM_EXAM_CODE, { input });
  const code = DEMO.spareExamCodes[0];

  it('creates a candidate with the exam record of the code, then refuses the code unless resuming', async () => {
    const first = await redeem({ code: code.toLowerCase(), firstName: 'Bola', lastName: 'Ade', isResuming: false });
    expect(first.body.errors).toBeUndefined();
    const { student, examMeta, token } = first.body.data.redeemExamCode;
    expect(token).toBeTruthy();
    expect(student.isExternalCandidate).toBe(true);
    expect(examMeta).toMatchObject({
      examId: DEMO.exams.entrance.id,
      examTypeId: DEMO.exams.entrance.types.entrance,
      questionIds: [DEMO.papers.entrance],
    });
    expect(examMeta.settings.timing.minBriefingWaitSecs).toBe(10);

    const again = await redeem({ code, firstName: 'Bola', lastName: 'Ade', isResuming: false });
    expect(firstError(again.body).code).toBe('FORBIDDEN');
    expect(firstError(again.body).message).toMatch(/already been used/);

    const resumed = await redeem({ code, firstName: 'bola', lastName: 'ADE', isResuming: true });
    expect(resumed.body.data.redeemExamCode.student.id).toBe(student.id);

    const someoneElse = await redeem({ code, firstName: 'Kemi', lastName: 'Ade', isResuming: true });
    expect(firstError(someoneElse.body).code).toBe('FORBIDDEN');
  });

  it('answers "Invalid exam code" to an unknown code', async () => {
    const { body } = await redeem({ code: 'NOPE-0000', firstName: 'Bola', lastName: 'Ade', isResuming: false });
    expect(firstError(body)).toEqual({ code: 'NOT_FOUND', message: 'Invalid exam code' });
  });
});

describe('preferences, guide and class names', () => {
  it('keeps preferences on the account and mirrors skipTutorial into hasSeenExamGuide', async () => {
    const token = await tokenFor(server, DEMO.students.ada);
    expect((await server.gql(MY_EXAM_PREFERENCES, {}, token)).body.data.myExamPreferences).toEqual({
      autoAdvance: true,
      askAboutAutoAdvance: true,
      skipTutorial: false,
    });
    const updated = await server.gql(UPDATE_MY_EXAM_PREFERENCES, { input: { autoAdvance: false } }, token);
    expect(updated.body.data.updateMyExamPreferences).toEqual({
      autoAdvance: false,
      askAboutAutoAdvance: true,
      skipTutorial: false,
    });
    const dismissed = await server.gql(DISMISS_EXAM_GUIDE, {}, token);
    expect(dismissed.body.data.dismissExamGuide).toEqual({ id: DEMO.students.ada.id, hasSeenExamGuide: true });
    expect((await server.gql(MY_EXAM_PREFERENCES, {}, token)).body.data.myExamPreferences).toEqual({
      autoAdvance: false,
      askAboutAutoAdvance: true,
      skipTutorial: true,
    });
    expect(firstError((await server.gql(UPDATE_MY_EXAM_PREFERENCES, { input: {} }, token)).body).code).toBe(
      'BAD_USER_INPUT',
    );
  });

  it("lists the class names of the student's education system", async () => {
    const token = await tokenFor(server, DEMO.students.tunde);
    const { body } = await server.gql(CANONICAL_CLASS_NAMES, { system: 'Nigerian System' }, token);
    expect(body.data.canonicalClassNames).toEqual(DEMO.classNames);
    expect(firstError((await server.gql(CANONICAL_CLASS_NAMES, { system: 'Martian System' }, token)).body).code).toBe(
      'BAD_USER_INPUT',
    );
    expect(firstError((await server.gql(CANONICAL_CLASS_NAMES, { system: 'Nigerian System' })).body).code).toBe(
      'UNAUTHENTICATED',
    );
  });
});

describe('bad requests', () => {
  // Bodies no GraphQL client would send, so posted as they are.
  const post = (body) =>
    fetch(`${server.url}/graphql`, { method: 'POST', headers: { 'content-type': 'application/json' }, body });

  it.each([
    ['malformed JSON', '{"query": ', 400, 'BAD_REQUEST'],
    ['no query', '{"variables": {}}', 400, 'BAD_REQUEST'],
    ['a syntax error', JSON.stringify({ query: 'mutation {' }), 400, 'GRAPHQL_PARSE_FAILED'],
    [
      'an unknown operation name',
      JSON.stringify({ query: 'query A { myExamResults { sessionId } }', operationName: 'B' }),
      400,
      'BAD_REQUEST',
    ],
    ['an unknown field', JSON.stringify({ query: '{ secrets }' }), 200, 'BAD_USER_INPUT'],
    [
      'a wrong variable type',
      JSON.stringify({
        query: 'mutation L($s: String!, $p: String!) { studentLogin(studentId: $s, password: $p) { token } }',
        variables: { s: 42, p: ['x'] },
      }),
      200,
      'BAD_USER_INPUT',
    ],
    [
      'an oversized body',
      JSON.stringify({ query: `{ myExamResults { sessionId } } #${'x'.repeat(2_200_000)}` }),
      413,
      'PAYLOAD_TOO_LARGE',
    ],
  ])('answers %s with an error and no stack', async (_what, body, status, code) => {
    const res = await post(body);
    expect(res.status).toBe(status);
    const text = await res.text();
    expect(JSON.parse(text).errors[0].extensions.code).toBe(code);
    expect(text).not.toMatch(/\bat .*\.js:\d+/);
  });

  it('hides an unexpected failure behind a generic message', async () => {
    // A resolver that throws something that is not a GraphQL error.
    const token = await tokenFor(server, DEMO.students.tunde);
    const original = server.app.db.prepare;
    server.app.db.prepare = () => {
      throw new Error('disk on fire at /secret/path.js:12');
    };
    try {
      const { body } = await server.gql('{ canonicalClassNames }', {}, token);
      expect(body.errors[0].extensions.code).toBe('INTERNAL_SERVER_ERROR');
      expect(JSON.stringify(body)).not.toContain('disk on fire');
    } finally {
      server.app.db.prepare = original;
    }
    expect(server.logged.length).toBeGreaterThan(0);
  });

  it('still serves after all of that', async () => {
    const { body } = await server.gql(CANONICAL_CLASS_NAMES, {}, await tokenFor(server, DEMO.students.tunde));
    expect(body.data.canonicalClassNames.length).toBe(6);
  });
});

describe('HTTP surface', () => {
  it('answers the connectivity probes', async () => {
    expect((await fetch(`${server.url}/generate_204`, { method: 'HEAD' })).status).toBe(204);
    const trace = await fetch(`${server.url}/cdn-cgi/trace`);
    expect(trace.status).toBe(200);
    expect(await trace.text()).toMatch(/^fl=/);
  });

  it.each([
    ['app://localhost', true],
    ['http://127.0.0.1:5173', true],
    ['http://evil.example', false],
  ])('CORS preflight from %s allowed: %s', async (origin, allowed) => {
    const res = await fetch(`${server.url}/graphql`, {
      method: 'OPTIONS',
      headers: {
        origin,
        'access-control-request-method': 'POST',
        'access-control-request-headers': 'authorization,content-type',
      },
    });
    expect(res.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
    if (allowed) {
      expect(res.headers.get('access-control-allow-credentials')).toBe('true');
      expect(res.headers.get('access-control-allow-headers')).toMatch(/authorization/);
      expect(res.headers.get('access-control-allow-headers')).toMatch(/content-type/);
    }
  });

  it.each([
    ['a GET of /graphql', '/graphql', { method: 'GET' }, 405, 'METHOD_NOT_ALLOWED'],
    ['an admin body that is not JSON', '/admin/sweep', { method: 'POST', body: '{"secs": ' }, 400, 'BAD_REQUEST'],
    [
      'an admin body over 64 KiB',
      '/admin/clock/advance',
      { method: 'POST', body: JSON.stringify({ secs: 0, pad: 'x'.repeat(70_000) }) },
      413,
      'PAYLOAD_TOO_LARGE',
    ],
  ])('refuses %s before any route runs', async (_what, route, init, status, code) => {
    const res = await fetch(`${server.url}${route}`, {
      ...init,
      headers: { authorization: `Bearer ${ADMIN_TOKEN}`, 'content-type': 'application/json' },
    });
    expect(res.status).toBe(status);
    expect((await res.json()).errors[0].extensions.code).toBe(code);
  });

  it('guards the admin API with its token, and has none without a setting', async () => {
    expect((await fetch(`${server.url}/admin/sessions`)).status).toBe(401);
    expect((await fetch(`${server.url}/admin/sessions`, { headers: { authorization: 'Bearer wrong' } })).status).toBe(
      401,
    );
    expect((await server.admin('GET', '/sessions')).status).toBe(200);
    const noAdmin = await startTestServer({ seed: false, env: { EXAM_SERVER_ADMIN_TOKEN: '' } });
    try {
      expect((await fetch(`${noAdmin.url}/admin/sessions`, { headers: { authorization: 'Bearer ' } })).status).toBe(
        404,
      );
    } finally {
      await noAdmin.close();
    }
  });
});
