// An in-process exam server on a loopback port with a throwaway database and the demo seed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadConfig } from '../src/config.js';
import { openDatabase } from '../src/db.js';
import { DEMO, seedDemo } from '../src/seed.js';
import { createExamServer } from '../src/server.js';
import { postGraphQL } from './graphqlClient.js';

export { DEMO };
export const ADMIN_TOKEN = 'test-admin-token-0123456789';

export async function startTestServer({ dbPath, seed = true, env = {} } = {}) {
  const dir = dbPath ? null : fs.mkdtempSync(path.join(os.tmpdir(), 'exam-server-test-'));
  const file = dbPath ?? path.join(dir, 'exam.sqlite');
  const config = loadConfig({
    EXAM_SERVER_DB: file,
    EXAM_SERVER_ADMIN_TOKEN: ADMIN_TOKEN,
    EXAM_SERVER_ALLOWED_ORIGINS: 'http://127.0.0.1:*',
    ...env,
  });
  const db = openDatabase(file);
  if (seed) seedDemo(db);
  const logged = [];
  const server = createExamServer({ db, config, log: (...args) => logged.push(args) });
  const { port } = await server.listen(0, '127.0.0.1');
  const url = `http://127.0.0.1:${port}`;

  /** Sends a GraphQL request; returns { status, body }. */
  const gql = (document, variables, token) => postGraphQL({ url }, document, variables, { token });

  async function admin(method, route, body) {
    const res = await fetch(`${url}/admin${route}`, {
      method,
      headers: { authorization: `Bearer ${ADMIN_TOKEN}`, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: res.status, body: await res.json() };
  }

  return {
    url,
    db,
    app: server.app,
    file,
    logged,
    gql,
    admin,
    async close({ keepFiles = false } = {}) {
      await server.close();
      db.close();
      if (dir && !keepFiles) fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

const LOGIN = `mutation studentLogin($studentId: String!, $password: String!) {
  studentLogin(studentId: $studentId, password: $password) { token student { id } } }`;

export async function tokenFor(server, student) {
  const { body } = await server.gql(LOGIN, { studentId: student.studentId, password: student.password });
  if (!body.data?.studentLogin?.token) throw new Error(`sign-in failed: ${JSON.stringify(body)}`);
  return body.data.studentLogin.token;
}

/** The first error's code and message, for compact assertions. */
export const firstError = (body) => ({ code: body.errors?.[0]?.extensions?.code, message: body.errors?.[0]?.message });
