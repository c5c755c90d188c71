// The Node side of zama_bench_region_watch (region_watch.cpp): one rectangle of the X screen
// grabbed about every millisecond, every change of its picture kept with the grab's times, and
// clicks of the pointer sent through XTest on the same clock. Times are in ms of
// CLOCK_MONOTONIC (Node's process.hrtime).
import { spawn } from 'node:child_process';
import readline from 'node:readline';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const nsToMs = (text) => Number(text) / 1e6;

/**
 * Starts watching `rect` ({ x, y, width, height } in screen pixels) on `display`. Resolves once
 * the first picture is in.
 */
export async function watchRegion(program, display, rect) {
  const box = [rect.x, rect.y, rect.width, rect.height].map((n) => String(Math.max(1, Math.round(n))));
  const child = spawn(program, box, { env: { ...process.env, DISPLAY: display }, stdio: ['pipe', 'pipe', 'inherit'] });
  /** Every picture the region showed: the grab that first saw it (began, ended) and its hash. */
  const frames = [];
  const waiting = { click: [], stats: [] };
  let lastFrameAt = performance.now();
  const lines = readline.createInterface({ input: child.stdout });
  lines.on('line', (line) => {
    const [kind, ...rest] = line.split(' ');
    if (kind === 'frame') {
      frames.push({ began: nsToMs(rest[0]), ended: nsToMs(rest[1]), hash: rest[2] });
      lastFrameAt = performance.now();
    } else if (kind === 'click') waiting.click.shift()?.(nsToMs(rest[0]));
    else if (kind === 'stats') {
      const [grabs, meanGap, longestGap, grabCost] = rest.map(Number);
      waiting.stats.shift()?.({ grabs, meanGapMs: meanGap / 1e6, longestGapMs: longestGap / 1e6, grabMs: grabCost / 1e6 });
    }
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const ask = (command, queue) =>
    new Promise((resolve, reject) => {
      queue.push(resolve);
      child.stdin.write(`${command}\n`);
      exited.then(() => reject(new Error(`the region watcher ended before answering "${command}"`)));
    });
  const watch = {
    frames,
    /** Presses and releases button 1 where the pointer is; resolves with the time it was done. */
    click: () => ask('click', waiting.click),
    /** The grabs since the last call: how many, the mean and longest time between them, their cost. */
    stats: () => ask('stats', waiting.stats),
    /** Resolves once the picture has not changed for `ms` (or `limitMs` has passed: false). */
    async quiet(ms, limitMs = 10_000) {
      const start = performance.now();
      while (performance.now() - lastFrameAt < ms) {
        if (performance.now() - start > limitMs) return false;
        await sleep(5);
      }
      return true;
    },
    /** Resolves once a picture came after time `t` (false when none came within `limitMs`). */
    async changedAfter(t, limitMs = 10_000) {
      const start = performance.now();
      while (!frames.some((f) => f.began > t)) {
        if (performance.now() - start > limitMs) return false;
        await sleep(5);
      }
      return true;
    },
    async stop() {
      child.stdin.end('quit\n');
      await Promise.race([exited, sleep(2000)]);
      if (child.exitCode === null) child.kill('SIGKILL');
    },
  };
  while (frames.length === 0) {
    if (child.exitCode !== null) throw new Error(`the region watcher ended (${child.exitCode})`);
    await sleep(5);
  }
  return watch;
}

/**
 * When the region first showed, after time `t`: any change (`changed`), and the picture it
 * finally settled on (`shown`). Each is the end of the grab that first saw it, so at most one
 * grab interval late; null when it never came.
 */
export function afterClick(frames, t) {
  const after = frames.filter((f) => f.began > t);
  const last = frames.at(-1);
  const shown = after.find((f) => f.hash === last.hash);
  return {
    changed: after.length ? after[0].ended - t : null,
    shown: after.length && shown ? shown.ended - t : null,
  };
}
