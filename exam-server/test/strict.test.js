// Strict requests: admin settings checked before they are stored, bodies only as JSON, the
// development origins only for development, and secrets compared without leaking their length.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { START_EXAM_SESSION } from '../../src/components/query/operations.ts';
import { safeEqual } from '../src/auth.js';
import { loadConfig } from '../src/config.js';
import { DEFAULT_SETTINGS } from '../src/model.js';
import { SETTING_RULES } from '../src/settingsCheck.js';
import { ADMIN_TOKEN, DEMO, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
let server;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

describe('admin settings', () => {
  const patch = (body) => server.admin('PATCH', `/exams/${EXAM.id}/settings`, body);

  it('has a rule for every setting there is, and no other', () => {
    const names = (groups) => Object.entries(groups).flatMap(([g, s]) => Object.keys(s).map((n) => `${g}.${n}`));
    expect(names(SETTING_RULES).sort()).toEqual(names(DEFAULT_SETTINGS).sort());
  });

  it.each([
    ['a null group', { timing: null }, 'timing must be an object of settings'],
    ['a list for the whole record', [], 'Send a settings object to merge'],
    ['an unknown group', { timings: {} }, 'Unknown settings group "timings"'],
    ['an unknown setting', { timing: { briefingWait: 5 } }, 'Unknown setting timing.briefingWait'],
    [
      'a null timing value',
      { timing: { minBriefingWaitSecs: null } },
      'timing.minBriefingWaitSecs must be a whole number from 0 to 1800',
    ],
    ['a text for a yes/no', { security: { fullscreenMode: 'yes' } }, 'security.fullscreenMode must be true or false'],
    [
      'an unknown release mode',
      { grading: { releaseMode: 'LATER' } },
      'grading.releaseMode must be one of IMMEDIATE, SCHEDULED, MANUAL',
    ],
    [
      'ids that are not records',
      { access: { allowedClasses: ['cls-sss1a'] } },
      'access.allowedClasses must be a list of',
    ],
    ['no attempts at all', { access: { maxAttempts: 0 } }, 'access.maxAttempts must be a whole number from 1 to 100'],
  ])('refuses %s, naming it, and stores nothing', async (_what, body, message) => {
    const before = server.db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(EXAM.id).settings_json;
    const { status, body: reply } = await patch(body);
    expect(status).toBe(400);
    expect(reply.error).toContain(message);
    expect(server.db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(EXAM.id).settings_json).toBe(before);
  });

  it('merges a valid change, and a student can still start', async () => {
    const { status, body } = await patch({ timing: { minBriefingWaitSecs: 0 }, security: { maxViolations: 3 } });
    expect(status).toBe(200);
    expect(body.timing).toMatchObject({ minBriefingWaitSecs: 0, autoSubmitOnEnd: true });
    const student = DEMO.students.tunde;
    const started = await server.gql(
      START_EXAM_SESSION,
      { input: { exam: EXAM.id, examType: EXAM.types.objective, student: student.id } },
      await tokenFor(server, student),
    );
    expect(started.body.errors).toBeUndefined();
    expect(started.body.data.startExamSession.minBriefingWaitSecs).toBe(0);
  });
});

describe('JSON bodies', () => {
  it('refuses an admin body that is not declared as JSON, and takes an empty one without a type', async () => {
    const send = (init) =>
      fetch(`${server.url}/admin/clock/advance`, {
        method: 'POST',
        ...init,
        headers: { authorization: `Bearer ${ADMIN_TOKEN}`, ...init.headers },
      });
    const plain = await send({ body: JSON.stringify({ secs: 0 }), headers: { 'content-type': 'text/plain' } });
    expect(plain.status).toBe(415);
    expect((await plain.json()).errors[0].extensions.code).toBe('UNSUPPORTED_MEDIA_TYPE');
    const json = await send({
      body: JSON.stringify({ secs: 0 }),
      headers: { 'content-type': 'application/json; charset=utf-8' },
    });
    expect(json.status).toBe(200);
    const sweep = await fetch(`${server.url}/admin/sweep`, {
      method: 'POST',
      headers: { authorization: `Bearer ${ADMIN_TOKEN}` },
    });
    expect(sweep.status).toBe(200);
  });
});

describe('origins and secrets', () => {
  it.each([
    [{}, ['app://localhost']],
    [{ EXAM_SERVER_DEVELOPMENT: '1' }, ['app://localhost', 'http://localhost:3001', 'http://127.0.0.1:3001']],
    [{ EXAM_SERVER_ALLOWED_ORIGINS: 'http://127.0.0.1:*' }, ['app://localhost', 'http://127.0.0.1:*']],
  ])('with %j allows %j', (env, origins) => {
    expect(loadConfig(env).allowedOrigins).toEqual(origins);
  });

  it('compares secrets of any lengths', () => {
    expect(safeEqual('token-123', 'token-123')).toBe(true);
    expect(safeEqual('token-123', 'token-124')).toBe(false);
    expect(safeEqual('token', 'token-123')).toBe(false);
    expect(safeEqual('', 'x')).toBe(false);
  });
});
