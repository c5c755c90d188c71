// Takes the README's picture of the invigilator's console: a demo hall of a dozen students in
// every state, photographed in headless Chromium.
//   node exam-server/docs/consoleShot.mjs [out=exam-server/docs/console.png]
// ImageMagick's convert, when present, then cuts the picture down to a small palette.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from '../../e2e/harness/chromium.mjs';
import { loadConfig } from '../src/config.js';
import { openDatabase } from '../src/db.js';
import { DEMO, seedDemo } from '../src/seed.js';
import { createExamServer } from '../src/server.js';

const out = process.argv[2] ?? 'exam-server/docs/console.png';
const NAMES = [
  ['Adaeze', 'Nwankwo', 'ACTIVE', 31, 0, 12],
  ['Bola', 'Ogunleye', 'ACTIVE', 27, 2, 8],
  ['Chinedu', 'Obi', 'PAUSED', 19, 1, 40],
  ['Damilola', 'Adebayo', 'ACTIVE', 35, 0, 95],
  ['Efe', 'Okoro', 'SUBMITTED', 40, 0, 300],
  ['Funmi', 'Lawal', 'NOT_STARTED', 0, 0, null],
  ['Ibrahim', 'Sani', 'ACTIVE', 22, 0, 5],
  ['Kemi', 'Balogun', 'FLAGGED', 18, 5, 200],
  ['Ngozi', 'Eze', 'ACTIVE', 29, 1, 17],
];

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-console-shot-'));
const dbPath = path.join(work, 'exam.sqlite');
const db = openDatabase(dbPath);
seedDemo(db);
const now = Date.now();
NAMES.forEach(([first, last, status, answered, violations, savedSecsAgo], i) => {
  const id = `shot-${i}`;
  db.prepare(
    "INSERT INTO students (id, school_id, student_id, first_name, last_name, class_id) VALUES (?, ?, ?, ?, ?, 'cls-sss1a')",
  ).run(id, DEMO.school.id, `KMC${String(20 + i).padStart(3, '0')}`, first, last);
  db.prepare('INSERT INTO student_subjects (student_id, subject_id) VALUES (?, ?)').run(id, DEMO.subjects.maths);
  const began = status === 'NOT_STARTED' ? null : now - (900 + i * 40) * 1000;
  db.prepare(
    `INSERT INTO sessions (id, exam_id, exam_type_id, student_id, status, attempt_number, shuffle_seed,
       time_allowed_secs, extra_time_secs, time_used_secs, questions_answered, total_questions, violations,
       created_at, began_at, baseline_at, paused_at, updated_at, last_saved_at, result_json)
     VALUES (?, ?, ?, ?, ?, 1, 1, 3600, ?, 0, ?, 41, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    `shot-s-${i}`,
    DEMO.exams.internal.id,
    DEMO.exams.internal.types.objective,
    id,
    status,
    i === 1 ? 600 : 0,
    answered,
    violations,
    now,
    began,
    began,
    status === 'PAUSED' ? now - 40_000 : null,
    now,
    savedSecsAgo === null ? null : now - savedSecsAgo * 1000,
    status === 'SUBMITTED' || status === 'FLAGGED' ? '{"grades":[]}' : null,
  );
  const types = ['focus_loss', 'tab_switch', 'copy_paste', 'focus_loss', 'exited_fullscreen'];
  for (let v = 0; v < violations; v += 1)
    db.prepare('INSERT INTO violations (session_id, type, created_at) VALUES (?, ?, ?)').run(
      `shot-s-${i}`,
      types[v],
      now - (600 - v * 90) * 1000,
    );
});
const token = crypto.randomBytes(24).toString('hex');
const server = createExamServer({ db, config: loadConfig({ EXAM_SERVER_DB: dbPath, EXAM_SERVER_ADMIN_TOKEN: token }) });
const { port } = await server.listen(0, '127.0.0.1');
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1366, height: 820 } });
  await page.goto(`http://127.0.0.1:${port}/invigilate`);
  await page.getByLabel('Admin token').fill(token);
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.getByLabel('Exam', { exact: true }).selectOption({ label: 'second term examination 2026' });
  await page.getByRole('button', { name: 'Open the hall' }).click();
  await page
    .getByRole('status')
    .filter({ hasText: /^Live$/ })
    .waitFor();
  await page.getByLabel('Sort by').selectOption('state');
  await page.waitForTimeout(1200);
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await server.close();
  db.close();
  fs.rmSync(work, { recursive: true, force: true });
}
try {
  execFileSync('convert', [out, '+dither', '-colors', '64', `PNG8:${out}`]);
} catch {
  // No ImageMagick: the full-colour picture stays.
}
console.log(`${out}: ${fs.statSync(out).size} bytes`);
