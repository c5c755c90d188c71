// Copies of the database taken while students save, and a server started from one.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import Database from 'better-sqlite3';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  EXISTING_SESSION,
  SAVE_EXAM_SESSION,
  START_EXAM_SESSION,
} from '../../src/components/query/operations.ts';
import { HALL_PASSWORD, hallRecordId, hallStudentId, seedHall } from '../src/seedHall.js';
import { seedLongPaper } from '../src/seedPaper.js';
import { ADMIN_TOKEN, DEMO, startTestServer, tokenFor } from './helpers.js';

const CLI = fileURLToPath(new URL('../src/cli.js', import.meta.url));
const EXAM = DEMO.exams.internal;
const STUDENTS = 8;

let server;
beforeAll(async () => {
  server = await startTestServer();
  // A paper big enough that the copy takes several steps, with saves landing between them.
  seedLongPaper(server.db, 3000);
  seedHall(server.db, STUDENTS);
});
afterAll(() => server.close());

/** Hall student `n` with a session started, its begin, and a save of the first `count` maths questions. */
async function sitting(n) {
  const student = { id: hallRecordId(n), studentId: hallStudentId(n), password: HALL_PASSWORD };
  const token = await tokenFor(server, student);
  const input = { exam: EXAM.id, examType: EXAM.types.objective, student: student.id };
  const { sessionId } = (await server.gql(START_EXAM_SESSION, { input }, token)).body.data.startExamSession;
  const begin = async () =>
    expect((await server.gql(BEGIN_EXAM_SESSION, { input: { sessionId } }, token)).body.errors).toBeUndefined();
  const save = async (count) => {
    const responses = Array.from({ length: count }, (_, i) => ({
      subjectId: DEMO.papers.objectiveMaths,
      sectionId: `${DEMO.papers.objectiveMaths}-sec1`,
      id: `${DEMO.papers.objectiveMaths}-q${i + 1}`,
      answer: String(i),
    }));
    const { body } = await server.gql(SAVE_EXAM_SESSION, { input: { sessionId, responses, timeUsedSecs: 1 } }, token);
    expect(body.errors).toBeUndefined();
    return count;
  };
  return { student, token, sessionId, input, begin, save };
}

const backup = (body) => server.admin('POST', '/backup', body);
const savedCount = (db, sessionId) =>
  JSON.parse(db.prepare('SELECT responses_json FROM sessions WHERE id = ?').get(sessionId).responses_json).length;

describe('backups', () => {
  it('copies a consistent database while saves go on, and a server started from the copy carries on', async () => {
    const students = await Promise.all(Array.from({ length: STUDENTS }, (_, i) => sitting(i + 1)));
    server.app.clock.advance(11); // the briefing wait
    await Promise.all(students.map((s) => s.begin()));
    await Promise.all(students.map((s) => s.save(1)));

    // Every student keeps saving a growing list while the copy is taken.
    let copying = true;
    const acknowledged = new Map(students.map((s) => [s.sessionId, 1]));
    const savers = students.map(async (s) => {
      for (let count = 2; copying && count < 50; count += 1) acknowledged.set(s.sessionId, await s.save(count));
    });
    const before = new Map(acknowledged);
    const { status, body } = await backup({ name: 'during-saves.sqlite' });
    copying = false;
    await Promise.all(savers);
    expect(status).toBe(201);
    expect(body.file).toBe(path.join(server.app.config.backupDir, 'during-saves.sqlite'));
    expect(body.pages).toBeGreaterThan(150);
    expect(fs.existsSync(`${body.file}.partial`)).toBe(false);

    const copy = new Database(body.file, { readonly: true });
    try {
      expect(copy.pragma('integrity_check', { simple: true })).toBe('ok');
      for (const s of students) {
        const count = savedCount(copy, s.sessionId);
        expect(count).toBeGreaterThanOrEqual(before.get(s.sessionId));
        expect(count).toBeLessThanOrEqual(acknowledged.get(s.sessionId));
      }
    } finally {
      copy.close();
    }

    // A second server on the copy: the same sign-ins and sessions, and saves go on there.
    const restored = await startTestServer({ dbPath: body.file });
    try {
      const [first] = students;
      const { body: existing } = await restored.gql(
        EXISTING_SESSION,
        { examType: EXAM.types.objective, student: first.student.id },
        first.token,
      );
      expect(existing.data.existingSession.sessionId).toBe(first.sessionId);
      const { body: saved } = await restored.gql(
        SAVE_EXAM_SESSION,
        { input: { sessionId: first.sessionId, responses: [], timeUsedSecs: 2 } },
        first.token,
      );
      expect(saved.data.saveExamSession.id).toBe(first.sessionId);
    } finally {
      await restored.close({ keepFiles: true });
    }
  }, 90_000);

  it.each([
    ['../outside.sqlite', 400],
    ['', 400],
    ['during-saves.sqlite', 409],
  ])('refuses the name "%s" (%i)', async (name, status) => {
    expect((await backup({ name })).status).toBe(status);
  });

  it('is taken by the CLI, named by the time unless named', async () => {
    const run = (args) =>
      promisify(execFile)(process.execPath, [CLI, ...args], {
        env: { ...process.env, EXAM_SERVER_URL: server.url, EXAM_SERVER_ADMIN_TOKEN: ADMIN_TOKEN },
      });
    const named = JSON.parse((await run(['backup', 'from-cli.sqlite'])).stdout);
    expect(path.basename(named.file)).toBe('from-cli.sqlite');
    const timed = JSON.parse((await run(['backup'])).stdout);
    expect(path.basename(timed.file)).toMatch(/^exam-server-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.sqlite$/);
    expect(fs.statSync(timed.file).size).toBe(timed.bytes);
  }, 60_000);
});
