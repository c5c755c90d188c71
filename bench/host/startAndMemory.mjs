// Prints, side by side, the cold start to the sign-in screen settled and the memory at that
// screen of: the host (as it chooses its renderer on this machine, and told it has a GPU), the
// stock WebKitGTK browser and Chromium in app mode showing the same page build over loopback
// HTTP, and the stock browser showing a one-line page (the floor). Each runs on its own X screen
// (Xvfb) as a new user (empty home); a frame watcher grabs the screen (xwd) and takes the time of
// the last change of the picture. Memory: PSS of the whole process tree. Medians of the runs.
// Figures only; nothing fails on a time.
//   node bench/host/startAndMemory.mjs [host executable=host/build/zama-cbt] [runs=5] [page dir=dist] [json out]
import { spawn, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { readBuild, serveFiles } from '../../e2e/harness/staticServer.mjs';

const HOST = path.resolve(process.argv[2] ?? 'host/build/zama-cbt');
const RUNS = Number(process.argv[3] ?? 5);
const PAGE_DIR = path.resolve(process.argv[4] ?? 'dist');
const JSON_OUT = process.argv[5] ?? null;
// The least WebKitGTK program (least_webkit.c), built beside the host.
const LEAST = path.join(path.dirname(HOST), 'zama_bench_least_webkit');
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const CHROMIUM = '/usr/bin/chromium';
const SCREEN = '1366x768x24';
// The picture counts as settled when it has not changed for this long.
const QUIET_MS = 2500;
const GIVE_UP_MS = 20_000;
const GRAB_EVERY_MS = 40;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
/** The median of the numbers (runs that never settled, NaN, left out). */
const median = (list) => {
  const known = list.filter((x) => !Number.isNaN(x)).sort((a, b) => a - b);
  return known.length ? known[Math.floor(known.length / 2)] : NaN;
};

/** Whether display `n` is held by a running X server (a lock left by a killed one is not). */
function displayTaken(n) {
  let pid;
  try {
    pid = Number(fs.readFileSync(`/tmp/.X${n}-lock`, 'utf8').trim());
  } catch {
    return false;
  }
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
}

/** A free X display number, with Xvfb running on it (it clears a stale lock itself). */
async function startXvfb() {
  for (let n = 90; n < 140; n += 1) {
    if (displayTaken(n)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', SCREEN, '-nolisten', 'tcp'], { stdio: 'ignore' });
    await sleep(700);
    if (child.exitCode === null) return { display: `:${n}`, child };
  }
  throw new Error('no free X display for Xvfb');
}

/** A hash of the whole screen's picture. */
function grab(display) {
  const out = spawnSync('xwd', ['-root', '-silent', '-display', display], { maxBuffer: 64 << 20 });
  if (out.status !== 0) throw new Error(`xwd failed: ${out.stderr}`);
  return crypto.createHash('sha1').update(out.stdout).digest('hex');
}

/** Every process whose parent chain reaches `root`, root included. */
function processTree(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      /* gone meanwhile */
    }
  }
  const tree = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, ppid] of parents) {
      if (!tree.has(pid) && tree.has(ppid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return [...tree];
}

/** PSS of the tree in MB (smaps_rollup of each process). */
function treePss(root) {
  let kb = 0;
  for (const pid of processTree(root)) {
    try {
      const m = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (m) kb += Number(m[1]);
    } catch {
      /* gone or not ours */
    }
  }
  return kb / 1024;
}

/** Starts one subject on its own X screen; resolves with the time to settle and the PSS then. */
async function measureOnce(subject) {
  const xvfb = await startXvfb();
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-bench-home-'));
  // A blinking caret in the sign-in form would keep the picture changing for ever.
  fs.mkdirSync(path.join(home, '.config/gtk-3.0'), { recursive: true });
  fs.writeFileSync(path.join(home, '.config/gtk-3.0/settings.ini'), '[Settings]\ngtk-cursor-blink=false\n');
  try {
    const blank = grab(xvfb.display);
    const env = {
      ...process.env,
      ...subject.env,
      DISPLAY: xvfb.display,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_DATA_HOME: path.join(home, '.local/share'),
      XDG_CACHE_HOME: path.join(home, '.cache'),
    };
    delete env.WAYLAND_DISPLAY;
    const start = performance.now();
    const child = spawn(subject.command, subject.args(home), { env, stdio: 'ignore', detached: true });
    let last = blank;
    let changedAt = null;
    while (performance.now() - start < GIVE_UP_MS) {
      await sleep(GRAB_EVERY_MS);
      const now = grab(xvfb.display);
      if (now !== last) {
        last = now;
        changedAt = performance.now();
      } else if (changedAt !== null && performance.now() - changedAt >= QUIET_MS) break;
    }
    const pss = treePss(child.pid);
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      /* already gone */
    }
    await sleep(300);
    const settled = changedAt !== null && performance.now() - changedAt >= QUIET_MS;
    return { settledMs: settled ? changedAt - start : NaN, pssMb: pss };
  } finally {
    // Asked to stop, Xvfb removes its lock; killed outright it would leave the lock behind.
    const stopped = new Promise((resolve) => xvfb.child.once('exit', resolve));
    xvfb.child.kill('SIGTERM');
    await Promise.race([stopped, sleep(2000)]);
    if (xvfb.child.exitCode === null && xvfb.child.signalCode === null) xvfb.child.kill('SIGKILL');
    fs.rmSync(home, { recursive: true, force: true });
  }
}

const site = await serveFiles(readBuild(PAGE_DIR, (text) => text));
const oneLine = await serveFiles(new Map([['/index.html', '<!doctype html><p>ZAMA CBT</p>']]));
const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--window-size=1366,768'];
const SUBJECTS = [
  { name: 'host, renderer as chosen here', command: HOST, args: () => [], env: {} },
  { name: 'host, told the machine has a GPU', command: HOST, args: () => [], env: { ZAMA_RENDERER: 'gpu' } },
  { name: 'stock WebKitGTK browser, same build', command: MINIBROWSER, args: () => [`${site.url}/`], env: {} },
  {
    name: 'Chromium app mode, same build',
    command: CHROMIUM,
    args: (home) => [...chromiumFlags, `--user-data-dir=${home}/chromium`, `--app=${site.url}/`],
    env: {},
  },
  { name: 'stock WebKitGTK browser, one-line page', command: MINIBROWSER, args: () => [`${oneLine.url}/`], env: {} },
  { name: 'least WebKitGTK program, one line', command: LEAST, args: () => [], env: {} },
];

const figures = SUBJECTS.map(() => []);
try {
  // Subjects take turns in each round, so the machine's load weighs on all alike.
  for (let run = 0; run < RUNS; run += 1) {
    for (const [i, subject] of SUBJECTS.entries()) figures[i].push(await measureOnce(subject));
  }
} finally {
  await site.close();
  await oneLine.close();
}

const rows = SUBJECTS.map((subject, i) => ({
  name: subject.name,
  settledMs: median(figures[i].map((f) => f.settledMs)),
  pssMb: median(figures[i].map((f) => f.pssMb)),
  runs: figures[i],
}));
const stock = rows[2];
console.log(`cold start to the sign-in screen settled and PSS there: Xvfb ${SCREEN}, medians of ${RUNS}`);
for (const row of rows) {
  console.log(
    `  ${row.name.padEnd(42)} ${(row.settledMs / 1000).toFixed(2)} s (x${(row.settledMs / stock.settledMs).toFixed(2)})` +
      `   ${row.pssMb.toFixed(0)} MB (x${(row.pssMb / stock.pssMb).toFixed(2)})` +
      (row.runs.some((r) => Number.isNaN(r.settledMs)) ? '  (some runs never settled)' : ''),
  );
}
console.log('  (ratios against the stock WebKitGTK browser showing the same build)');
const least = rows[5];
for (const row of rows.slice(0, 2)) {
  console.log(
    `  ${row.name.padEnd(42)} x${(row.settledMs / least.settledMs).toFixed(2)} start, ` +
      `x${(row.pssMb / least.pssMb).toFixed(2)} memory of the least WebKitGTK program`,
  );
}
if (JSON_OUT) fs.writeFileSync(JSON_OUT, JSON.stringify({ startAndMemory: rows }, null, 2));
