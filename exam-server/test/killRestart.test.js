// A hall of students saving while the server process is killed outright (SIGKILL: nothing is
// closed, nothing flushed) and started again on the same database file and port. Every save,
// violation and hand-in the server acknowledged must be in the file the moment the process is
// dead, and the students, retrying what went unanswered, must all finish.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import Database from 'better-sqlite3';
import { print } from 'graphql';
import { afterAll, describe, expect, it } from 'vitest';
import * as operations from '../../src/components/query/operations.ts';
import { sitPaper } from '../../bench/server/hallStudent.mjs';
import { startServerProcess } from '../../bench/server/serverProcess.mjs';
import { HALL_PASSWORD, hallStudentId } from '../src/seedHall.js';
import { DEMO } from './helpers.js';

const STUDENTS = 16;
const SAVES = 10;
const ADMIN = 'kill-test-admin-token';
const docs = Object.fromEntries(
  Object.entries(operations)
    .filter(([, v]) => v?.kind === 'Document')
    .map(([k, v]) => [k, print(v)]),
);

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'exam-server-kill-'));
const running = [];
afterAll(async () => {
  for (const server of running) await server.kill();
  fs.rmSync(dir, { recursive: true, force: true });
});

async function start(env) {
  const server = await startServerProcess({ EXAM_SERVER_DB: path.join(dir, 'exam.sqlite'), ...env });
  running.push(server);
  return server;
}

/** What the database file holds for each session, read with a connection of its own. */
function stored() {
  const db = new Database(path.join(dir, 'exam.sqlite'));
  try {
    const rows = db
      .prepare(
        `SELECT s.id, s.responses_json, s.finalized, s.result_json,
           (SELECT COUNT(*) FROM violations v WHERE v.session_id = s.id) AS violation_rows, s.violations
         FROM sessions s`,
      )
      .all();
    return new Map(rows.map((r) => [r.id, r]));
  } finally {
    db.close();
  }
}

/** Each acknowledged fact of each ledger that the database lacks, and each violation it counted more than once (none when all is well). */
function missing(ledgers, rows) {
  const lost = [];
  for (const l of ledgers) {
    if (!l.sessionId) continue;
    const row = rows.get(l.sessionId);
    if (!row) {
      lost.push(`${l.sessionId}: the session itself`);
      continue;
    }
    const saved = new Map(JSON.parse(row.responses_json).map((r) => [r.id, r.answer]));
    const gone = l.savedAnswers.filter((a) => saved.get(a.id) !== a.answer);
    if (gone.length) lost.push(`${l.sessionId}: ${gone.length} of ${l.savedAnswers.length} saved answers`);
    if (row.violations < l.violations || row.violation_rows < l.violations)
      lost.push(`${l.sessionId}: violations ${row.violations}/${row.violation_rows} of ${l.violations}`);
    // Each report is sent once and counted at most once.
    if (row.violations > l.violationsSent || row.violation_rows > l.violationsSent)
      lost.push(`${l.sessionId}: violations ${row.violations}/${row.violation_rows} from ${l.violationsSent} reports`);
    if (l.handIn) {
      const grades = JSON.parse(row.result_json ?? 'null')?.grades ?? [];
      if (row.finalized !== 1) lost.push(`${l.sessionId}: the hand-in`);
      else
        expect(
          grades.map((g) => ({ id: g.id, percentage: g.percentage })),
          l.sessionId,
        ).toEqual(l.handIn);
    }
  }
  return lost;
}

describe('a server killed with SIGKILL in the middle of a hall', () => {
  it('has every acknowledged save, violation and hand-in, and its students all finish', async () => {
    const env = {
      EXAM_SERVER_ADMIN_TOKEN: ADMIN,
      EXAM_SERVER_PAPER_QUESTIONS: '24',
      EXAM_SERVER_HALL_STUDENTS: String(STUDENTS),
    };
    let server = await start(env);
    const url = server.url;
    const adminPatch = await fetch(`${url}/admin/exams/${DEMO.exams.internal.id}/settings`, {
      method: 'PATCH',
      headers: { authorization: `Bearer ${ADMIN}`, 'content-type': 'application/json' },
      body: JSON.stringify({ timing: { minBriefingWaitSecs: 0 } }),
    });
    expect(adminPatch.status).toBe(200);

    // Live state of the students (the ledgers fill in as replies arrive).
    const ledgers = [];
    let acknowledged = 0;
    const unanswered = [];
    const sittings = Array.from({ length: STUDENTS }, (_, i) =>
      sitPaper({
        url,
        docs,
        login: { studentId: hallStudentId(i + 1), password: HALL_PASSWORD },
        paper: { examId: DEMO.exams.internal.id, examTypeId: DEMO.exams.internal.types.objective },
        saveEveryMs: 150 + (i % 5) * 20,
        saves: SAVES,
        violationsAt: [2, 7],
        retryMs: 200,
        onLatency: (kind) => kind === 'save' && (acknowledged += 1),
        onError: (e) => unanswered.push(e),
        ledger: (l) => ledgers.push(l),
      }),
    );

    // Kill in the thick of it: a good part of the saves answered, most still to come.
    const deadline = Date.now() + 30_000;
    while (acknowledged < (STUDENTS * SAVES) / 3 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    expect(acknowledged).toBeGreaterThan(0);
    await server.kill('SIGKILL');
    const atKill = ledgers.map((l) => ({ ...l, savedAnswers: [...l.savedAnswers] }));
    expect(missing(atKill, stored())).toEqual([]);
    expect(atKill.some((l) => l.savedAnswers.length > 0 && l.savedAnswers.length < 24)).toBe(true);

    // Down for a moment, then up again on the same file and port; the students ride it out.
    await new Promise((r) => setTimeout(r, 700));
    server = await start({ ...env, EXAM_SERVER_PORT: String(server.port) });
    const finished = await Promise.all(sittings);
    await server.stop();

    expect(unanswered.length).toBeGreaterThan(0);
    expect(finished.every((l) => l.handIn !== null && l.savedAnswers.length === 24 && l.violationsSent === 2)).toBe(
      true,
    );
    expect(missing(finished, stored())).toEqual([]);
  }, 240_000);
});
