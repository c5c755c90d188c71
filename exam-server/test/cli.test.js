import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ADMIN_TOKEN, DEMO, startTestServer } from './helpers.js';

const CLI = fileURLToPath(new URL('../src/cli.js', import.meta.url));
let server;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server.close());

const run = (args, token = ADMIN_TOKEN) =>
  promisify(execFile)(process.execPath, [CLI, ...args], {
    env: { ...process.env, EXAM_SERVER_URL: server.url, EXAM_SERVER_ADMIN_TOKEN: token },
  }).then(
    ({ stdout }) => ({ code: 0, stdout, stderr: '' }),
    (e) => ({ code: e.code, stdout: e.stdout, stderr: e.stderr }),
  );

describe('invigilator CLI', () => {
  it("lists a student's sessions", async () => {
    const { code, stdout } = await run(['sessions', '--student', DEMO.students.grace.studentId]);
    expect(code).toBe(0);
    expect(stdout.trim().split('\n')).toHaveLength(Object.keys(DEMO.history).length);
    expect(stdout).toContain(DEMO.history.released);
  });

  it('reports a refused action and a wrong token with a message and a failing exit code', async () => {
    const refused = await run(['pause', DEMO.history.released]);
    expect(refused.code).toBe(1);
    expect(refused.stderr).toMatch(/Only an active session can be paused/);
    const badToken = await run(['faults'], 'wrong');
    expect(badToken.code).toBe(1);
    expect(badToken.stderr).toMatch(/Admin token required/);
  });

  it('injects a fault the server then applies', async () => {
    expect((await run(['fault', 'canonicalClassNames', 'http503', '--count', '1'])).code).toBe(0);
    expect((await server.gql('{ canonicalClassNames }')).status).toBe(503);
    expect((await server.gql('{ canonicalClassNames }')).status).toBe(200);
  });
});
