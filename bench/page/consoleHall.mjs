// Prints how the invigilator's console copes with a big hall in Chromium: a paper of 500 sessions
// opened from the console, then 50 session changes a second (saves, violations, pauses and
// resumes) announced on the live channel for a while. Figures: the open (click to every row
// drawn), the longest main-thread task and the number over 50 ms while opening and while the
// changes stream in (from a DevTools trace), frame intervals, and the time from the last change
// to its row on screen. Figures only; nothing fails on a time.
//   node bench/page/consoleHall.mjs [sessions=500] [changes a second=50] [seconds=10]
//   (BENCH_BREAKDOWN=1 also prints where the traced time went, by trace event)
// The functions handed to page.evaluate run in the page.
/* global document, requestAnimationFrame, window */
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from '../../e2e/harness/chromium.mjs';
import { loadConfig } from '../../exam-server/src/config.js';
import { openDatabase } from '../../exam-server/src/db.js';
import { DEMO, seedDemo } from '../../exam-server/src/seed.js';
import { createExamServer } from '../../exam-server/src/server.js';
import { invigilate } from '../../exam-server/src/sessions/invigilation.js';
import { announce } from '../../exam-server/src/sessions/views.js';

const SESSIONS = Number(process.argv[2] ?? 500);
const RATE = Number(process.argv[3] ?? 50);
const SECONDS = Number(process.argv[4] ?? 10);
const TYPE = DEMO.exams.internal.types.objective;
const TOKEN = crypto.randomBytes(24).toString('hex');

const sorted = (list) => [...list].sort((a, b) => a - b);
const pick = (list, q) => sorted(list)[Math.min(list.length - 1, Math.floor(list.length * q))] ?? 0;
const ms = (n) => `${n.toFixed(1)} ms`;

/** Students of SSS 1 A with a session each on the objective paper, in every state a hall has. */
function fillHall(db, count) {
  const now = Date.now();
  const student = db.prepare(
    `INSERT INTO students (id, school_id, student_id, first_name, last_name, class_id) VALUES (?, ?, ?, ?, ?, 'cls-sss1a')`,
  );
  const subject = db.prepare('INSERT INTO student_subjects (student_id, subject_id) VALUES (?, ?)');
  const session = db.prepare(
    `INSERT INTO sessions (id, exam_id, exam_type_id, student_id, status, attempt_number, shuffle_seed,
       time_allowed_secs, time_used_secs, questions_answered, total_questions, violations, created_at,
       began_at, baseline_at, updated_at, last_saved_at)
     VALUES (?, ?, ?, ?, ?, 1, 1, 3600, ?, ?, 50, 0, ?, ?, ?, ?, ?)`,
  );
  const states = [
    'ACTIVE',
    'ACTIVE',
    'ACTIVE',
    'ACTIVE',
    'ACTIVE',
    'ACTIVE',
    'ACTIVE',
    'PAUSED',
    'NOT_STARTED',
    'SUBMITTED',
  ];
  const ids = [];
  db.transaction(() => {
    for (let i = 0; i < count; i += 1) {
      const id = `bench-stu-${i}`;
      student.run(id, DEMO.school.id, `B${String(i).padStart(4, '0')}`, `Pupil${i}`, `Surname${(i * 7919) % 1000}`);
      for (const key of ['maths', 'english', 'physics']) subject.run(id, DEMO.subjects[key]);
      const status = states[i % states.length];
      const began = status === 'NOT_STARTED' ? null : now - 600_000;
      session.run(
        `bench-s-${i}`,
        DEMO.exams.internal.id,
        TYPE,
        id,
        status,
        began ? 600 : 0,
        i % 50,
        now,
        began,
        began,
        now,
        began,
      );
      if (status === 'ACTIVE') ids.push(`bench-s-${i}`);
    }
  })();
  return ids;
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-console-hall-'));
const dbPath = path.join(work, 'exam.sqlite');
const db = openDatabase(dbPath);
seedDemo(db);
const active = fillHall(db, SESSIONS);
const config = loadConfig({ EXAM_SERVER_DB: dbPath, EXAM_SERVER_ADMIN_TOKEN: TOKEN });
const examServer = createExamServer({ db, config, log: () => undefined });
const { port } = await examServer.listen(0, '127.0.0.1');
const url = `http://127.0.0.1:${port}`;
const app = examServer.app;

/** One change, as the live channel announces it: mostly saves, some violations, pauses and resumes. */
function change(n) {
  const id = active[n % active.length];
  const kind = n % 10;
  const now = app.clock.now();
  if (kind === 8) {
    const row = db.prepare('SELECT status FROM sessions WHERE id = ?').get(id);
    invigilate(app, id, row.status === 'PAUSED' ? 'resume' : 'pause');
    return;
  }
  if (kind === 9) {
    db.prepare('INSERT INTO violations (session_id, type, created_at) VALUES (?, ?, ?)').run(id, 'focus_loss', now);
    db.prepare('UPDATE sessions SET violations = violations + 1, updated_at = ? WHERE id = ?').run(now, id);
  } else {
    db.prepare(
      "UPDATE sessions SET responses_json = '[]', questions_answered = MIN(50, questions_answered + 1), updated_at = ? WHERE id = ?",
    ).run(now, id);
  }
  announce(app, id);
}

/** The main thread's tasks (ms) from a DevTools trace of the page's renderer. */
function tasksOf(trace) {
  const events = JSON.parse(trace.toString()).traceEvents;
  if (process.env.BENCH_BREAKDOWN) {
    const by = new Map();
    for (const e of events) if (e.ph === 'X' && e.dur) by.set(e.name, (by.get(e.name) ?? 0) + e.dur / 1000);
    console.log(
      [...by]
        .sort((a, b) => b[1] - a[1])
        .slice(0, 15)
        .map(([k, v]) => `${k} ${v.toFixed(0)}`)
        .join('\n'),
    );
  }
  const main = new Set(
    events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`),
  );
  // Wall time, and the thread's own CPU time (what a busy machine's other work does not stretch).
  return events
    .filter((e) => e.name === 'RunTask' && e.ph === 'X' && main.has(`${e.pid}:${e.tid}`))
    .map((e) => ({ wall: e.dur / 1000, cpu: (e.tdur ?? e.dur) / 1000 }));
}

/** "longest 12.0 ms (CPU 8.0 ms), over 50 ms: 0, p99 …" */
function taskLine(tasks) {
  const wall = tasks.map((t) => t.wall);
  const cpu = tasks.map((t) => t.cpu);
  return (
    `longest ${ms(Math.max(...wall))}, over 50 ms: ${wall.filter((t) => t > 50).length}, p99 ${ms(pick(wall, 0.99))}; ` +
    `by CPU time: longest ${ms(Math.max(...cpu))}, over 50 ms: ${cpu.filter((t) => t > 50).length}`
  );
}

const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1366, height: 900 } });
  await page.goto(`${url}/invigilate`);
  await page.getByLabel('Admin token').fill(TOKEN);
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.getByLabel('Exam', { exact: true }).selectOption({ label: 'second term examination 2026' });
  const rowsWanted = SESSIONS + 3; // and the demo's own three students of the class

  await browser.startTracing(page, {
    categories: ['devtools.timeline', 'toplevel', 'disabled-by-default-devtools.timeline'],
  });
  const started = Date.now();
  await page.getByRole('button', { name: 'Open the hall' }).click();
  await page.waitForFunction((n) => document.querySelectorAll('#hall-rows tr').length >= n, rowsWanted, {
    polling: 'raf',
  });
  const openMs = Date.now() - started;
  const openTasks = tasksOf(await browser.stopTracing());

  await page.evaluate(() => {
    window.__frames = [];
    let last = performance.now();
    const tick = (t) => {
      window.__frames.push(t - last);
      last = t;
      if (!window.__stopFrames) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await browser.startTracing(page, {
    categories: ['devtools.timeline', 'toplevel', 'disabled-by-default-devtools.timeline'],
  });
  let n = 0;
  const total = RATE * SECONDS;
  await new Promise((resolve) => {
    const begin = Date.now();
    const timer = setInterval(() => {
      const due = Math.min(total, Math.floor(((Date.now() - begin) / 1000) * RATE));
      while (n < due) change(n++);
      if (n >= total) {
        clearInterval(timer);
        resolve();
      }
    }, 5);
  });
  // The last change shows once its row carries the newest figure.
  const lastId = active[(total - 1) % active.length];
  const lastRow = db
    .prepare('SELECT questions_answered AS a, total_questions AS t FROM sessions WHERE id = ?')
    .get(lastId);
  const sent = Date.now();
  await page.waitForFunction(
    ([student, text]) =>
      [...document.querySelectorAll('#hall-rows tr')].some(
        (tr) => tr.dataset.id === student && tr.children[6].textContent === text,
      ),
    [lastId.replace('bench-s-', 'bench-stu-'), `${lastRow.a} / ${lastRow.t}`],
    { polling: 'raf' },
  );
  const caughtUpMs = Date.now() - sent;
  const streamTasks = tasksOf(await browser.stopTracing());
  const frames = await page.evaluate(() => {
    window.__stopFrames = true;
    return window.__frames.slice(1);
  });

  console.log(
    `invigilator's console: ${rowsWanted} rows, ${RATE} changes a second for ${SECONDS} s (${total} changes), Chromium headless 1366x900`,
  );
  console.log(`  open the hall: click to every row drawn ${ms(openMs)}`);
  console.log(`    main-thread tasks: ${taskLine(openTasks)}`);
  console.log(`  while changes stream in, main-thread tasks: ${taskLine(streamTasks)}`);
  console.log(
    `    frame intervals: p50 ${ms(pick(frames, 0.5))}, p95 ${ms(pick(frames, 0.95))}, max ${ms(Math.max(...frames))} (${frames.length} frames)`,
  );
  console.log(`  last change to its row on screen: ${ms(caughtUpMs)}`);
} finally {
  await browser.close();
  await examServer.close();
  db.close();
  fs.rmSync(work, { recursive: true, force: true });
}
