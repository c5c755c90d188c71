// Prints how a long results history opens and scrolls in Chromium: Grace's seeded papers copied
// until she has a few hundred, the list opened from the dashboard's "My results" several times,
// then scrolled from top to bottom a frame at a time. Figures only; nothing fails on a time.
//   node bench/page/longHistory.mjs [papers=300] [runs=5] [built page dir]
// The functions handed to page.evaluate run in the page.
/* global document, requestAnimationFrame */
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { buildPlaceholderPage, PLACEHOLDERS } from '../../e2e/harness/buildPage.mjs';
import { launchChromium } from '../../e2e/harness/chromium.mjs';
import { readBuild, serveFiles } from '../../e2e/harness/staticServer.mjs';
import { loadConfig } from '../../exam-server/src/config.js';
import { openDatabase } from '../../exam-server/src/db.js';
import { DEMO, seedDemo } from '../../exam-server/src/seed.js';
import { createExamServer } from '../../exam-server/src/server.js';

const PAPERS = Number(process.argv[2] ?? 300);
const RUNS = Number(process.argv[3] ?? 5);
const DAY = 86400_000;

/** Copies Grace's seeded papers, every state in turn, until she has `count` of them. */
function lengthenHistory(db, count) {
  const seeded = db.prepare('SELECT * FROM sessions WHERE student_id = ?').all(DEMO.students.grace.id);
  const columns = Object.keys(seeded[0]);
  const insert = db.prepare(
    `INSERT INTO sessions (${columns.join(', ')}) VALUES (${columns.map((c) => `@${c}`).join(', ')})`,
  );
  const now = Date.now();
  db.transaction(() => {
    for (let i = seeded.length; i < count; i += 1) {
      const from = seeded[i % seeded.length];
      const at = now - (60 + i) * DAY;
      insert.run({ ...from, id: `${from.id}-copy-${i}`, submitted_at: at, updated_at: at });
    }
  })();
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const best = (list) => Math.min(...list);
const ms = (n) => `${n.toFixed(1)} ms`;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-long-history-'));
const pageDir = process.argv[4] ?? buildPlaceholderPage(path.join(work, 'page'));

const dbPath = path.join(work, 'exam.sqlite');
const db = openDatabase(dbPath);
seedDemo(db);
lengthenHistory(db, PAPERS);
const config = loadConfig({ EXAM_SERVER_DB: dbPath, EXAM_SERVER_ALLOWED_ORIGINS: 'http://127.0.0.1:*' });
const examServer = createExamServer({ db, config, log: () => undefined });
const { port } = await examServer.listen(0, '127.0.0.1');
const serverUrl = `http://127.0.0.1:${port}`;
const placeholders = Object.values(PLACEHOLDERS);
const site = await serveFiles(
  readBuild(pageDir, (text) => placeholders.reduce((out, p) => out.split(p).join(serverUrl), text)),
);
const browser = await launchChromium();

/** Opens the list from the dashboard; resolves with the times of the first frame showing every row. */
function openList(page, count) {
  return page.evaluate(
    (count) =>
      new Promise((resolve) => {
        let longest = 0;
        const longTasks = new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
        });
        longTasks.observe({ type: 'longtask' });
        performance.clearResourceTimings();
        const start = performance.now();
        const drawn = () => {
          if (document.querySelectorAll('.my-results-row').length < count) return requestAnimationFrame(drawn);
          requestAnimationFrame(() => {
            const total = performance.now() - start;
            const reply = performance
              .getEntriesByType('resource')
              .filter((e) => e.name.endsWith('/graphql'))
              .at(-1);
            longTasks.disconnect();
            resolve({
              total,
              reply: reply ? reply.responseEnd - start : 0,
              longest,
            });
          });
        };
        document.querySelector('a[href="/my-results"]').click();
        requestAnimationFrame(drawn);
      }),
    count,
  );
}

/** Scrolls the list's area to the bottom, `step` pixels a frame; resolves with the frame times. */
function scrollThrough(page, step) {
  return page.evaluate(
    (px) =>
      new Promise((resolve) => {
        const area = document.querySelector('.result-area');
        area.scrollTop = 0;
        const frames = [];
        let last = performance.now();
        const tick = (now) => {
          frames.push(now - last);
          last = now;
          if (area.scrollTop + area.clientHeight >= area.scrollHeight - 1) return resolve(frames.slice(1));
          area.scrollTop += px;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    step,
  );
}

// The shipped rows, and the same rows with every one laid out and painted up front.
const MODES = [
  ['rows drawn when near the view (as shipped)', ''],
  ['every row drawn up front', '.my-results-item { content-visibility: visible !important; }'],
];

/** Puts the mode's extra style in the page's head, where it outlives screen changes. */
const useMode = (page, css) =>
  page.evaluate((text) => {
    let style = document.getElementById('bench-mode');
    if (!style) {
      style = document.createElement('style');
      style.id = 'bench-mode';
      document.head.append(style);
    }
    style.textContent = text;
  }, css);

async function timeServer(token) {
  const body = JSON.stringify({
    query:
      'query MyExamResults { myExamResults { sessionId examName paperName submittedAt released releasesOn percentage } }',
  });
  const times = [];
  let bytes = 0;
  for (let i = 0; i < RUNS; i += 1) {
    const start = performance.now();
    const res = await fetch(`${serverUrl}/graphql`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
      body,
    });
    const text = await res.text();
    times.push(performance.now() - start);
    bytes = text.length;
    if (JSON.parse(text).data.myExamResults.length !== PAPERS)
      throw new Error(`the server did not list ${PAPERS} papers`);
  }
  return { median: median(times), bytes };
}

const p95 = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length * 0.95)];

try {
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  await page.goto(`${site.url}/`);
  await page.getByPlaceholder('Student Id').fill(DEMO.students.grace.studentId);
  await page.getByPlaceholder('Password').fill(DEMO.students.grace.password);
  await page.getByRole('button', { name: 'Login', exact: true }).click();
  await page.waitForURL('**/dashboard');
  const server = await timeServer(await page.evaluate(() => localStorage.getItem('token')));

  // One open first, so the screen's code is loaded before anything is timed.
  await page.getByRole('link', { name: 'My results' }).waitFor();
  const first = await openList(page, PAPERS);
  await page.getByRole('button', { name: 'Back to dashboard' }).click();

  // Modes take turns, so a busy machine weighs on both alike.
  const opens = MODES.map(() => []);
  const scrolls = MODES.map(() => []);
  for (let run = 0; run < RUNS; run += 1) {
    for (const [m, [, css]] of MODES.entries()) {
      await useMode(page, css);
      await page.getByRole('link', { name: 'My results' }).waitFor();
      opens[m].push(await openList(page, PAPERS));
      scrolls[m].push(...(await scrollThrough(page, 40)));
      await page.getByRole('button', { name: 'Back to dashboard' }).click();
    }
  }

  console.log(`results history of ${PAPERS} papers: Chromium headless at 1366x768, ${RUNS} runs a mode`);
  console.log(
    `  server: myExamResults           median ${ms(server.median)}, reply ${(server.bytes / 1024).toFixed(1)} KB`,
  );
  console.log(`  first open (screen code loaded) ${ms(first.total)}`);
  for (const [m, [name]] of MODES.entries()) {
    const o = opens[m];
    const f = scrolls[m];
    console.log(`  ${name}:`);
    console.log(
      `    open, click to every row drawn  median ${ms(median(o.map((x) => x.total)))}, best ${ms(best(o.map((x) => x.total)))}`,
    );
    console.log(
      `    of which drawing, reply to rows median ${ms(median(o.map((x) => x.total - x.reply)))}, ` +
        `best ${ms(best(o.map((x) => x.total - x.reply)))}; longest task ${ms(Math.max(...o.map((x) => x.longest)))}`,
    );
    console.log(
      `    scroll, 40 px a frame           ${f.length} frames, median ${ms(median(f))}, p95 ${ms(p95(f))}, ` +
        `worst ${ms(Math.max(...f))}, ${f.filter((x) => x > 50).length} over 50 ms`,
    );
  }
} finally {
  await browser.close();
  await site.close();
  await examServer.close();
  db.close();
  fs.rmSync(work, { recursive: true, force: true });
}
