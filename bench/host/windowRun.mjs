// One cold start of a window program on a private X screen, as the start benches take it: a new
// user (empty home, no caret blink), a frame watcher grabbing the screen (xwd) that takes the time
// of the last change of the picture, and at that settled picture the memory and CPU time of every
// process of the program's tree (the program, WebKit's web and network processes).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { grab, startXvfb, stopXvfb } from './xScreen.mjs';

export const SCREEN = '1366x768x24';
// The picture counts as settled when it has not changed for this long.
const QUIET_MS = 2500;
const GIVE_UP_MS = 20_000;
const GRAB_EVERY_MS = 40;
const TICKS_PER_SECOND = Number(spawnSync('getconf', ['CLK_TCK']).stdout?.toString().trim()) || 100;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The median of the numbers (runs that never settled, NaN, left out). */
export const median = (list) => {
  const known = list.filter((x) => !Number.isNaN(x)).sort((a, b) => a - b);
  return known.length ? known[Math.floor(known.length / 2)] : NaN;
};

/** The machine's load averages, as `uptime` prints them. */
export const loadAverage = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');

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

/** What a process is: WebKit's web or network process, or the program itself. */
function kindOf(command) {
  if (command.startsWith('WebKitWebProces')) return 'web';
  if (command.startsWith('WebKitNetworkPr')) return 'network';
  return 'program';
}

const kb = (text, field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0);

/**
 * One process's figures in MB and ms: PSS (its share of every page it maps), private (pages only
 * it maps: its own heap and the code pages no other process has touched), anonymous PSS (heaps
 * and stacks, not code) and CPU time used so far.
 */
function processFigures(pid) {
  try {
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const command = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return {
      kind: kindOf(command),
      pssMb: kb(rollup, 'Pss') / 1024,
      privateMb: (kb(rollup, 'Private_Clean') + kb(rollup, 'Private_Dirty')) / 1024,
      anonMb: kb(rollup, 'Pss_Anon') / 1024,
      // utime and stime, fields 14 and 15 of stat (11 and 12 after the command).
      cpuMs: ((Number(fields[11]) + Number(fields[12])) * 1000) / TICKS_PER_SECOND,
    };
  } catch {
    return null; // gone, or not ours
  }
}

/** The figures of a process tree, summed by kind of process and in all. */
function treeFigures(root) {
  const sum = () => ({ count: 0, pssMb: 0, privateMb: 0, anonMb: 0, cpuMs: 0 });
  const byKind = { program: sum(), web: sum(), network: sum(), all: sum() };
  for (const pid of processTree(root)) {
    const one = processFigures(pid);
    if (!one) continue;
    for (const into of [byKind[one.kind], byKind.all]) {
      into.count += 1;
      for (const key of ['pssMb', 'privateMb', 'anonMb', 'cpuMs']) into[key] += one[key];
    }
  }
  return byKind;
}

/** The screen's first picture, once its X server takes connections (slow on a loaded machine). */
async function firstGrab(display) {
  for (let tries = 0; ; tries += 1) {
    try {
      return grab(display);
    } catch (error) {
      if (tries >= 50) throw error;
      await sleep(200);
    }
  }
}

/**
 * Starts `subject` ({ command, args(home), env }) on its own X screen and waits for its picture to
 * settle. Resolves with the time to the last change (NaN when it never settled) and the tree's
 * figures then (`pssMb` of the whole tree; `processes` by kind). The CPU times are those used up to
 * the settled picture and through the quiet time after it, in which an idle page uses next to none.
 */
export async function measureOnce(subject) {
  const xvfb = await startXvfb(SCREEN);
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-bench-home-'));
  // A blinking caret in the sign-in form would keep the picture changing for ever.
  fs.mkdirSync(path.join(home, '.config/gtk-3.0'), { recursive: true });
  fs.writeFileSync(path.join(home, '.config/gtk-3.0/settings.ini'), '[Settings]\ngtk-cursor-blink=false\n');
  try {
    const blank = await firstGrab(xvfb.display);
    const env = {
      ...process.env,
      ...subject.env,
      DISPLAY: xvfb.display,
      DBUS_SESSION_BUS_ADDRESS: xvfb.bus,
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
    const processes = treeFigures(child.pid);
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      /* already gone */
    }
    await sleep(300);
    const settled = changedAt !== null && performance.now() - changedAt >= QUIET_MS;
    return { settledMs: settled ? changedAt - start : NaN, pssMb: processes.all.pssMb, processes };
  } finally {
    await stopXvfb(xvfb);
    fs.rmSync(home, { recursive: true, force: true });
  }
}
