// Prints how fast an answer shows and is stored on a long objective paper, in Chromium against the
// reference exam server: papers of 50 and 2,000 questions in sections of 50, and of 2,000 in long
// sections (bench/paperShapes.mjs), each reached by the student's own road (sign-in, dashboard,
// briefing). For each: briefing set-up, the longest task while the exam screen opens and reloads,
// and for a run of answers the click to the next frame painted and to the answer in local storage
// (its first write there, whole list or recent answers; p50/p95/max), the whole list's write, plus
// the save's size. Figures only; nothing fails on a time. Writes the
// figures as JSON too.
//   node bench/page/answerLatency.mjs [answers=40] [built page dir] [json out]
//   (BENCH_PAPER_SHAPES=50,2000,2000/500 chooses the papers)
// The functions handed to page.evaluate run in the page.
/* global document, MutationObserver, requestAnimationFrame, window */
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { buildPlaceholderPage, PLACEHOLDERS } from '../../e2e/harness/buildPage.mjs';
import { launchChromium } from '../../e2e/harness/chromium.mjs';
import { readBuild, serveFiles } from '../../e2e/harness/staticServer.mjs';
import { DEMO } from '../../exam-server/src/seed.js';
import { paperShapes, startPaperServer } from '../paperShapes.mjs';

const ANSWERS = Number(process.argv[2] ?? 40);
const FRAME_MS = 1000 / 60;
const SHAPES = paperShapes();

const sorted = (list) => [...list].sort((a, b) => a - b);
const pick = (list, q) => sorted(list)[Math.min(list.length - 1, Math.floor(list.length * q))];
const stats = (list) => ({ p50: pick(list, 0.5), p95: pick(list, 0.95), max: Math.max(...list) });
const ms = (n) => `${n.toFixed(1)} ms`;
const line = (s) => `p50 ${ms(s.p50)}, p95 ${ms(s.p95)}, max ${ms(s.max)}`;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-answer-latency-'));
const pageDir = process.argv[3] ?? buildPlaceholderPage(path.join(work, 'page'));
const jsonOut = process.argv[4] ?? null;

/**
 * Records every long task and every storage write of an answer, from the document's start: the
 * whole list (`responses`) and the answers given since it was written (`recentAnswers`).
 */
function watchPage() {
  window.__bench = { longTasks: [], responsesWrites: [] };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__bench.longTasks.push(entry.duration);
  }).observe({ type: 'longtask', buffered: true });
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    const start = performance.now();
    setItem.call(this, key, value);
    if (key === 'responses' || key === 'recentAnswers')
      window.__bench.responsesWrites.push({ key, start, end: performance.now(), size: value.length });
  };
}

/** Records, as `__bench.briefingReady`, the ms from the next click to the frame showing Begin. */
function markBriefingReady() {
  document.addEventListener(
    'click',
    () => {
      const clicked = performance.now();
      const seen = new MutationObserver(() => {
        if (!document.querySelector('.briefing-begin')) return;
        seen.disconnect();
        requestAnimationFrame(() => (window.__bench.briefingReady = performance.now() - clicked));
      });
      seen.observe(document, { childList: true, subtree: true });
    },
    { capture: true, once: true },
  );
}

/**
 * Chooses an option of the question on screen by a click on its input; resolves with the time to
 * the next frame's start (the frame that draws the answer: a click whose work overruns the frame
 * pushes it later), to the first task after that frame (the frame painted), to the answer stored,
 * and the time the click's own task took. A student's click falls anywhere between two frames:
 * the click comes `phase` ms after a frame began, and the runs spread it evenly over a frame.
 */
function answerOnce({ index, phase }) {
  const clickNow = (resolve, frameBegan) => {
    const options = document.querySelectorAll('.question-view-options input[type="radio"]');
    const input = options[index % options.length];
    const writes = window.__bench.responsesWrites;
    const before = writes.length;
    let frame = 0;
    let painted = 0;
    // Asked for before the click, so this frame callback and the task after it come before any
    // the click itself schedules (such as the answer's storage write).
    requestAnimationFrame(() => {
      frame = performance.now() - start;
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        painted = performance.now() - start;
        const stored = () => {
          if (writes.length > before)
            return resolve({ frame, painted, phase: start - frameBegan, stored: writes[before].end - start, handler });
          setTimeout(stored, 1);
        };
        stored();
      };
      channel.port2.postMessage(null);
    });
    const start = performance.now();
    input.click();
    const handler = performance.now() - start;
  };
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      const frameBegan = performance.now();
      setTimeout(() => clickNow(resolve, frameBegan), phase);
    }),
  );
}

const OPEN_QUIET_MS = 1500;

/** Once the reloaded document shows the exam screen and 1.5 s have passed: its longest task. */
async function longestAfterReload(cdp) {
  const expression = `(window.__bench?.stale || !document.querySelector('.exam')) ? null
    : new Promise((resolve) => setTimeout(() => resolve(Math.max(0, ...window.__bench.longTasks)), ${OPEN_QUIET_MS}))`;
  for (;;) {
    try {
      const { result } = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (typeof result.value === 'number') return result.value;
    } catch {
      // The old document went away under the call.
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** Two frames: what the last step drew is on screen. */
const settle = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));

/**
 * A fresh window (nothing stored) signed in and taken through Start Test: the page on the
 * briefing, and the ms from the click on Start Test to the frame that first shows Begin, timed in
 * the page. The first such window starts the session; later ones resume it and set it up alike.
 */
async function openBriefing(browser, siteUrl) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  await page.addInitScript(watchPage);
  await page.goto(`${siteUrl}/`);
  const who = DEMO.students.tunde;
  await page.getByPlaceholder('Student Id').fill(who.studentId);
  await page.getByPlaceholder('Password').fill(who.password);
  await page.getByRole('button', { name: 'Login', exact: true }).click();
  await page.waitForURL('**/dashboard');
  await page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: 'Objective Paper' });
  await page.evaluate(markBriefingReady);
  await page.getByRole('button', { name: /^(Start|Resume) Test$/ }).click();
  await page.locator('.briefing-begin').waitFor({ timeout: 60_000 });
  const ms = await page.waitForFunction(() => window.__bench.briefingReady).then((handle) => handle.jsonValue());
  return { page, ms };
}

const BRIEFING_RUNS = 5;

async function measurePaper(browser, siteUrl, serverUrl, shape) {
  const briefings = [];
  let page = null;
  for (let i = 0; i < BRIEFING_RUNS; i += 1) {
    if (page) await page.context().close();
    const opened = await openBriefing(browser, siteUrl);
    briefings.push(opened.ms);
    page = opened.page;
  }
  let saveBytes = 0;
  page.on('request', (request) => {
    const body = request.postData();
    if (request.url().startsWith(serverUrl) && body && body.includes('saveExamSession'))
      saveBytes = Math.max(saveBytes, body.length);
  });
  await page.getByRole('checkbox').check();
  await page.locator('.briefing-begin:not([disabled])').waitFor({ timeout: 60_000 });

  const longestSince = async (from) => page.evaluate((n) => Math.max(0, ...window.__bench.longTasks.slice(n)), from);
  const taskCount = () => page.evaluate(() => window.__bench.longTasks.length);
  // The countdown's three seconds hold no work; the screen opens at its end, and a long paper's
  // grid is put in place over the tasks after (the figures wait 1.5 s for them).
  const beforeOpen = await taskCount();
  await page.locator('.briefing-begin').click();
  await page.locator('.exam').waitFor({ timeout: 60_000 });
  await page.waitForTimeout(OPEN_QUIET_MS);
  const open = await longestSince(beforeOpen);
  // Playwright puts its own helpers into a new document when first asked to find something
  // there, in one task of 20 to 50 ms; after a reload the page is asked through the raw
  // protocol instead, so only the page's own tasks count.
  const cdp = await page.context().newCDPSession(page);
  const reloads = [];
  for (let i = 0; i < 3; i += 1) {
    await cdp.send('Runtime.evaluate', { expression: 'window.__bench.stale = true' });
    await cdp.send('Page.reload');
    reloads.push(await longestAfterReload(cdp));
  }
  await cdp.detach();

  const samples = [];
  for (let i = 0; i < ANSWERS; i += 1) {
    // Phases 0, 7, 14, 5, 12, … ms: every whole millisecond of a 16 ms frame, evenly.
    samples.push(await page.evaluate(answerOnce, { index: i, phase: (i * 7) % 16 }));
    await settle(page);
    // On to the next question (not timed), so most answers are a first answer, as in an exam.
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await settle(page);
  }
  const writes = await page.evaluate(() => window.__bench.responsesWrites.filter((w) => w.key === 'responses'));
  // The save of the answers: sent four seconds after the last change.
  await page.waitForTimeout(4500);
  await page.context().close();
  return {
    shape,
    briefingMs: stats(briefings),
    openLongestTaskMs: open,
    reloadLongestTaskMs: Math.max(...reloads),
    clickToFrame: stats(samples.map((s) => s.frame)),
    clickToPaint: stats(samples.map((s) => s.painted)),
    // The frame after the one the click fell in begins a frame's length (16.7 ms at 60 Hz) after
    // it; a later one means the click's work made the answer miss a frame.
    firstFrame: samples.filter((s) => s.phase + s.frame < FRAME_MS * 1.5).length,
    answers: samples.length,
    clickToStored: stats(samples.map((s) => s.stored)),
    clickTask: stats(samples.map((s) => s.handler)),
    storageWrite: stats(writes.map((w) => w.end - w.start)),
    responsesBytes: writes.at(-1)?.size ?? 0,
    saveBytes,
  };
}

const results = [];
const browser = await launchChromium();
try {
  for (const shape of SHAPES) {
    const server = await startPaperServer(shape, work);
    const placeholders = Object.values(PLACEHOLDERS);
    const site = await serveFiles(
      readBuild(pageDir, (text) => placeholders.reduce((out, p) => out.split(p).join(server.url), text)),
    );
    try {
      results.push(await measurePaper(browser, site.url, server.url, shape));
    } finally {
      await site.close();
      await server.close();
    }
  }
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}

console.log(`answering an objective paper: Chromium headless at 1366x768, ${ANSWERS} answers a paper`);
for (const r of results) {
  console.log(`  ${r.shape.label}:`);
  console.log(`    briefing set-up (Start Test to Begin shown, ${BRIEFING_RUNS} runs)  ${line(r.briefingMs)}`);
  console.log(
    `    longest task: opening ${ms(r.openLongestTaskMs)}, reloading ${ms(r.reloadLongestTaskMs)} (0: none over 50 ms)`,
  );
  console.log(`    click to the frame drawing it ${line(r.clickToFrame)}`);
  console.log(`    click to that frame painted   ${line(r.clickToPaint)}`);
  console.log(`    drawn by the first frame after the click: ${r.firstFrame} of ${r.answers} answers`);
  console.log(`    click to the answer stored    ${line(r.clickToStored)}`);
  console.log(`    the click's own task          ${line(r.clickTask)}`);
  console.log(`    one whole-list write          ${line(r.storageWrite)}, ${(r.responsesBytes / 1024).toFixed(1)} KB`);
  console.log(`    save request body             ${(r.saveBytes / 1024).toFixed(1)} KB`);
}
// Each paper against the first (the shortest, by default).
for (const r of results.slice(1)) {
  const first = results[0];
  console.log(
    `  ratio ${r.shape.label} / ${first.shape.label}: click to the frame drawing it p95 ${(r.clickToFrame.p95 / first.clickToFrame.p95).toFixed(2)}, ` +
      `to that frame painted p50 ${(r.clickToPaint.p50 / first.clickToPaint.p50).toFixed(2)}, ` +
      `p95 ${(r.clickToPaint.p95 / first.clickToPaint.p95).toFixed(2)}`,
  );
}
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify({ answerLatency: results }, null, 2));
