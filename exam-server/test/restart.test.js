import { afterAll, describe, expect, it } from 'vitest';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { BEGIN_EXAM_SESSION, SAVE_EXAM_SESSION, START_EXAM_SESSION } from '../../src/components/query/operations.ts';
import { openDatabase } from '../src/db.js';
import { seedDemo } from '../src/seed.js';
import { DEMO, startTestServer, tokenFor } from './helpers.js';

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'exam-server-restart-'));
afterAll(() => fs.rmSync(dir, { recursive: true, force: true }));

describe('restart', () => {
  it('keeps every saved answer, the time used and the position', async () => {
    const dbPath = path.join(dir, 'exam.sqlite');
    const student = DEMO.students.ada;
    const exam = DEMO.exams.internal;
    const input = { exam: exam.id, examType: exam.types.theory, student: student.id };
    const answers = [
      { subjectId: DEMO.papers.theoryMaths, sectionId: 'sec-tm-a', id: 'q-tm-1', answer: '<p>(x-2)(x-3)</p>' },
      {
        subjectId: DEMO.papers.theoryMaths,
        sectionId: 'sec-tm-b',
        id: 'q-tm-3',
        answer: '<p><span data-type="inline-math" data-latex="x=3"></span></p>',
      },
      {
        subjectId: DEMO.papers.theoryEnglish,
        sectionId: 'sec-te-a',
        id: 'q-te-1',
        answer: '<p>Dear Tolu, \u2026 \u20a6 \u00e9</p>',
      },
    ];

    const before = await startTestServer({ dbPath });
    const token = await tokenFor(before, student);
    const sessionId = (await before.gql(START_EXAM_SESSION, { input }, token)).body.data.startExamSession.sessionId;
    before.app.clock.advance(11);
    await before.gql(BEGIN_EXAM_SESSION, { input: { sessionId } }, token);
    before.app.clock.advance(330);
    const saved = await before.gql(
      SAVE_EXAM_SESSION,
      {
        input: {
          sessionId,
          responses: answers,
          timeUsedSecs: 321,
          questionsAnswered: 3,
          totalQuestions: 6,
          lastTarget: { subject: 1, section: 0, question: 0 },
        },
      },
      token,
    );
    expect(saved.body.errors).toBeUndefined();
    await before.close({ keepFiles: true });

    const after = await startTestServer({ dbPath });
    try {
      // The old token still works: sign-ins survive a restart.
      const resumed = (await after.gql(START_EXAM_SESSION, { input }, token)).body.data.startExamSession;
      expect(resumed).toMatchObject({
        sessionId,
        status: 'ACTIVE',
        timeUsedSecs: 321,
        lastTarget: { subject: 1, section: 0, question: 0 },
      });
      expect(resumed.responses).toEqual(answers);
      // The demo seed is not written twice.
      expect(after.db.prepare('SELECT COUNT(*) AS n FROM students').get().n).toBe(Object.keys(DEMO.students).length);
    } finally {
      await after.close();
    }
  });

  it('gives a database seeded with the four-digit demo codes the long ones, redeemed or not', () => {
    const dbPath = path.join(dir, 'old-codes.sqlite');
    const old = openDatabase(dbPath);
    seedDemo(old);
    const codes = [DEMO.examCode, ...DEMO.spareExamCodes];
    const fourDigit = ['CEE-4821', 'CEE-7315', 'CEE-9054', 'CEE-2468'];
    codes.forEach((code, i) => old.prepare('UPDATE exam_codes SET code = ? WHERE code = ?').run(fourDigit[i], code));
    old.prepare("UPDATE exam_codes SET student_id = ? WHERE code = 'CEE-7315'").run(DEMO.students.ada.id);
    // Back to schema 2: later migrations' columns go too, as they did not exist then.
    old.exec(`ALTER TABLE sessions DROP COLUMN paused_at; ALTER TABLE sessions DROP COLUMN paused_secs;
      DROP TRIGGER sessions_last_saved; ALTER TABLE sessions DROP COLUMN last_saved_at;
      DROP TABLE save_seats; DROP TABLE late_answers;`);
    old.pragma('user_version = 2');
    old.close();

    const db = openDatabase(dbPath);
    try {
      const rows = db.prepare('SELECT code, student_id FROM exam_codes ORDER BY code').all();
      expect(rows.map((r) => r.code)).toEqual([...codes].sort());
      expect(rows.find((r) => r.code === DEMO.spareExamCodes[0]).student_id).toBe(DEMO.students.ada.id);
    } finally {
      db.close();
    }
  });
});
