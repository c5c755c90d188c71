// Prints how fast an answer shows in the real window: the test build of the host (WebKitGTK, under
// Xvfb and openbox, driven by WebKitWebDriver) against the reference exam server on loopback, on
// the papers of bench/paperShapes.mjs. The driver only takes the student to the paper and says
// where things are drawn; every timed click is a real pointer click (XTest) and every time is
// read off the X screen: a watcher grabs the clicked rectangle about every millisecond
// (region_watch.cpp) and the time is to the end of the first grab showing the change. Per paper:
// the briefing set-up (Start Test clicked to Begin shown) and the exam screen's opening (Begin
// clicked, its three-second countdown, to the first question's options shown), fresh windows,
// p50 of the timed runs, with the set-up's steps as the page measured them; then clicks on
// options, each to the first frame showing the answer (p50/p95). With the Chromium bench's JSON,
// prints its figures beside. Figures only.
//   npx vite-node -c bench/host/vite-node.config.mjs bench/host/answerInWindow.mjs -- <host test build> <its exam server port>
//     <region watcher> [clicks=40] [Chromium answer-latency JSON] [json out]
//   (BENCH_PAPER_SHAPES as for the Chromium bench; BENCH_WINDOW_RUNS=3 timed fresh windows;
//   BENCH_DEBUG=1 prints each watched rectangle's pictures, and keeps a picture of the screen in
//   build/ when a click does not take)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { paperShapes, startPaperServer } from '../paperShapes.mjs';
import { printAnswerTable } from './answerTable.mjs';
import { ARM_PROBE, benchOffset, INSTALL_PROBE, printSplit, READ_PROBE, splitOf, splitStats } from './clickSplit.mjs';
import { BOX_SELECTOR, boxClicked, PUT_BOX } from './frameFloor.mjs';
import { afterClick, watchRegion } from './regionWatch.mjs';
import { placeOf, pointAt, startOpenbox, startWindow, toStartTest } from './windowSteps.mjs';
import { startXvfb, stopXvfb } from './xScreen.mjs';

const [hostArg, portArg, watcherArg, clicksArg, chromiumJson, jsonOut] = process.argv.slice(2).filter((a) => a !== '--');
const HOST = path.resolve(hostArg ?? 'host/build-bench/zama-cbt');
const SERVER_PORT = Number(portArg);
const WATCHER = path.resolve(watcherArg ?? 'host/build/zama_bench_region_watch');
const CLICKS = Number(clicksArg ?? 40);
const RUNS = Number(process.env.BENCH_WINDOW_RUNS ?? 3);
const SCREEN = '1366x768x24';
const OPTION = '.question-view-options input[type="radio"]';
// The page's own measures of the briefing set-up's steps are named so.
const SETUP_STEP = 'briefing set-up: ';

const sorted = (list) => [...list].sort((a, b) => a - b);
const pick = (list, q) => (list.length ? sorted(list)[Math.min(list.length - 1, Math.floor(list.length * q))] : NaN);
const stats = (list) => ({ p50: pick(list, 0.5), p95: pick(list, 0.95), max: Math.max(...list) });

/**
 * Clicks the pointer on `press` (a place on the screen) while watching `watched`; resolves, once
 * `arrived` holds in the page and the watched picture has been still for `stillMs`, with the
 * click's time and the watched region's frames. `onTheWay`: other screens come between.
 */
async function timedClick(display, app, press, watched, arrived, stillMs, onTheWay = false) {
  pointAt(display, press);
  const watch = await watchRegion(WATCHER, display, watched);
  try {
    await watch.quiet(200);
    const t = await watch.click();
    await app.driver.until(app.session, arrived, 60_000);
    const arrivedAt = Number(process.hrtime.bigint()) / 1e6;
    // The page holds it before the screen shows it.
    await watch.changedAfter(t);
    // A screen on the way (the briefing's countdown) may have held still meanwhile: the one awaited
    // comes after the page has it, unless it came between.
    if (onTheWay) await watch.changedAfter(arrivedAt, 3000);
    await watch.quiet(stillMs);
    if (process.env.BENCH_DEBUG) console.error(watched, watch.frames.map((f) => [Math.round(f.ended - t), f.hash]));
    return { ...afterClick(watch.frames, t), clickAt: t, grabs: await watch.stats() };
  } finally {
    await watch.stop();
  }
}

/** One fresh window taken through the briefing to the exam screen; `places` learnt on the way. */
async function oneRun(display, places, timed) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-bench-window-'));
  const app = await startWindow(HOST, home);
  try {
    await toStartTest(app);
    const start = await placeOf(app, '.exam-action-row button.exam-action-start');
    const setUp = await timedClick(display, app, start, places.begin ?? start,
      'return location.pathname === "/briefing" && !!document.querySelector(".briefing-begin")', 1000, true);
    // Where the set-up's time went, as the page measured it (its steps, in order).
    const steps = await app.driver.run(
      app.session,
      `return performance.getEntriesByType('measure').filter((m) => m.name.startsWith('${SETUP_STEP}'))
        .map((m) => [m.name.slice(${SETUP_STEP.length}), m.duration])`,
    );
    places.begin = await placeOf(app, '.briefing-begin');
    await app.driver.click(app.session, '.briefing-confirm input[type="checkbox"]');
    await app.driver.until(app.session, 'const b = document.querySelector(".briefing-begin"); return !b.disabled && b.textContent === "Begin Exam"');
    const opening = await timedClick(display, app, places.begin, places.option ?? places.begin,
      `return location.pathname === "/exam" && !!document.querySelector('${OPTION}')`, 1000, true);
    places.option = await placeOf(app, OPTION);
    return { app, home, setUpMs: timed ? setUp.shown : null, openingMs: timed ? opening.shown : null, steps };
  } catch (error) {
    await app.close();
    throw error;
  }
}

/** Answers `CLICKS` questions, one option each by a pointer click, going on with Next between. */
async function answerClicks(display, app) {
  const samples = [];
  await app.driver.run(app.session, INSTALL_PROBE);
  for (let i = 0; i < CLICKS; i += 1) {
    const index = i % 4;
    const option = await placeOf(app, OPTION, index);
    await app.driver.run(app.session, ARM_PROBE);
    const clicked = await timedClick(
      display,
      app,
      option,
      option,
      `return document.querySelectorAll('${OPTION}')[${index}].checked`,
      300,
    ).catch(async (error) => {
      if (process.env.BENCH_DEBUG) execFileSync('import', ['-display', display, '-window', 'root', 'build/window-click-failed.png']);
      const where = await app.driver.run(app.session, 'return document.querySelector(".question-view-number")?.textContent + " " + location.pathname + " " + (document.elementFromPoint(arguments[0], arguments[1])?.outerHTML ?? "").slice(0, 120)', option.x + option.width / 2, option.y + option.height / 2);
      throw new Error(`click ${i + 1} (${where}, at ${JSON.stringify(option)}): ${error.message}`, { cause: error });
    });
    if (clicked.shown === null) throw new Error(`click ${i + 1}: the option never showed a change on the screen`);
    samples.push({ ...clicked, split: await readSplit(app, clicked) });
    // On to the next question (not timed), so most answers are a first answer, as in an exam.
    const number = await app.driver.run(app.session, 'return document.querySelector(".question-view-number").textContent');
    await app.driver.click(app.session, '.exam-nav-bar button:last-child');
    await app.driver.until(app.session, `return document.querySelector(".question-view-number")?.textContent !== ${JSON.stringify(number)}`);
  }
  return samples;
}

/** The parts of a timed click as the page saw them (see clickSplit.mjs). */
async function readSplit(app, clicked) {
  const probe = await app.driver.run(app.session, READ_PROBE);
  return splitOf(probe, clicked.clickAt, clicked.shown, benchOffset());
}

/** The engine's floor in this window: `CLICKS` clicks on one box whose handler changes its colour. */
async function measureFloor(display, app) {
  await app.driver.run(app.session, PUT_BOX);
  await app.driver.run(app.session, INSTALL_PROBE);
  const box = await placeOf(app, BOX_SELECTOR);
  const samples = [];
  for (let i = 0; i < CLICKS; i += 1) {
    const n = await app.driver.run(app.session, `return Number(document.querySelector('${BOX_SELECTOR}').dataset.n)`);
    await app.driver.run(app.session, ARM_PROBE);
    const clicked = await timedClick(display, app, box, box, boxClicked(n + 1), 300);
    samples.push({ ...clicked, split: await readSplit(app, clicked) });
  }
  return [{ label: 'one box over the exam', clickToShown: stats(samples.map((s) => s.shown)), split: splitStats(samples.map((s) => s.split)) }];
}

async function measurePaper(display, shape, withFloor) {
  const places = {};
  const setUps = [];
  const openings = [];
  const steps = new Map();
  let last = null;
  // The first run learns where Begin and the first option are drawn; it is not counted.
  for (let run = 0; run <= RUNS; run += 1) {
    if (last) {
      await last.app.close();
      fs.rmSync(last.home, { recursive: true, force: true });
    }
    last = await oneRun(display, places, run > 0);
    if (run > 0) {
      setUps.push(last.setUpMs);
      openings.push(last.openingMs);
      for (const [step, ms] of last.steps) steps.set(step, [...(steps.get(step) ?? []), ms]);
    }
  }
  try {
    const samples = await answerClicks(display, last.app);
    const grabs = samples.map((s) => s.grabs);
    const floor = withFloor ? await measureFloor(display, last.app) : null;
    return {
      floor,
      split: splitStats(samples.map((s) => s.split)),
      shape,
      setUpMs: stats(setUps),
      setUpSteps: [...steps].map(([step, list]) => ({ step, p50: pick(list, 0.5) })),
      openingMs: stats(openings),
      clickToShown: stats(samples.map((s) => s.shown)),
      clickToChange: stats(samples.map((s) => s.changed)),
      watcher: {
        meanGapMs: grabs.reduce((n, g) => n + g.meanGapMs, 0) / grabs.length,
        longestGapMs: Math.max(...grabs.map((g) => g.longestGapMs)),
        grabMs: grabs.reduce((n, g) => n + g.grabMs, 0) / grabs.length,
      },
    };
  } finally {
    await last.app.close();
    fs.rmSync(last.home, { recursive: true, force: true });
  }
}

if (!Number.isInteger(SERVER_PORT) || SERVER_PORT < 1) throw new Error('the exam server port of the host build is needed');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-answer-window-'));
const xvfb = await startXvfb(SCREEN);
process.env.DISPLAY = xvfb.display;
process.env.DBUS_SESSION_BUS_ADDRESS = xvfb.bus;
delete process.env.WAYLAND_DISPLAY;
const results = [];
let openbox = null;
try {
  openbox = await startOpenbox(xvfb.display);
  for (const [n, shape] of paperShapes().entries()) {
    const server = await startPaperServer(shape, work, SERVER_PORT);
    try {
      results.push(await measurePaper(xvfb.display, shape, n === 0 && process.env.BENCH_WINDOW_FLOOR !== '0'));
      // Kept as each paper ends, so a run cut short still leaves its figures.
      if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify({ answerInWindow: results }, null, 2));
    } finally {
      await server.close();
    }
  }
} finally {
  openbox?.kill();
  await stopXvfb(xvfb);
  fs.rmSync(work, { recursive: true, force: true });
}

const chromium = chromiumJson && fs.existsSync(chromiumJson) ? JSON.parse(fs.readFileSync(chromiumJson, 'utf8')).answerLatency : [];
printAnswerTable(results, chromium, { clicks: CLICKS, runs: RUNS, screen: SCREEN });
printSplit(
  "window: where a click's time goes, as the page saw it, beside the engine's floor (one box whose click changes its colour)",
  [
    ...results.map((r) => ({ label: r.shape.label, split: r.split })),
    ...(results[0]?.floor ?? []).map((f) => ({ label: f.label, split: f.split })),
  ],
);
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify({ answerInWindow: results }, null, 2));
