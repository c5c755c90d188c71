// What holds up the exam server's event loop, recorded inside the server process for the hall
// bench: loaded before the server with `--import` (HALL_SERVER_NODE_ARGS="--import
// ./bench/server/stallProbe.mjs", STALL_PROBE_OUT=file.json). Every 5 ms a timer notes how late
// it runs. A late tick (a "stall", over STALL_PROBE_MS, 30 by default) is written down with what
// the main thread did meanwhile: its time on a CPU, waiting for one (the machine's load) and
// neither (blocked in the kernel: a disk write, a lock), from the kernel's schedstat of the
// thread; garbage collection in it (by kind); the SQLite calls that ended in it (better-sqlite3
// runs them on the event loop) and the slowest; the HTTP requests begun in it; and the WAL's size. Also per SQL text: calls, total and longest time. Written as JSON when
// the process exits; `stallReport.mjs` prints it, beside slices of a CPU profile taken with it.
import diagnostics from 'node:diagnostics_channel';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { PerformanceObserver, constants } from 'node:perf_hooks';

const OUT = process.env.STALL_PROBE_OUT;
const STALL_MS = Number(process.env.STALL_PROBE_MS ?? 30);
const TICK_MS = 5;
const SLOW_SQL_MS = 1;

const require = createRequire(import.meta.url);
// The server's own copy: this file sits in the same checkout, so Node resolves the same module.
const Database = require('better-sqlite3');

const now = () => performance.now();
/** CLOCK_MONOTONIC in µs: the clock V8's CPU profiles stamp their samples with. */
const monoUs = () => Number(process.hrtime.bigint() / 1000n);

// The main thread's schedstat: ns on a CPU, ns runnable but waiting for one.
const SCHEDSTAT = `/proc/self/task/${process.pid}/schedstat`;
function schedstat() {
  try {
    const [run, wait] = fs.readFileSync(SCHEDSTAT, 'utf8').split(' ').map(Number);
    return { run: run / 1e6, wait: wait / 1e6 };
  } catch {
    return { run: NaN, wait: NaN };
  }
}

// Garbage collections as they are reported (start and duration on performance.now()'s clock).
const GC_KINDS = {
  [constants.NODE_PERFORMANCE_GC_MINOR]: 'scavenge',
  [constants.NODE_PERFORMANCE_GC_MAJOR]: 'mark-compact',
  [constants.NODE_PERFORMANCE_GC_INCREMENTAL]: 'incremental marking',
  [constants.NODE_PERFORMANCE_GC_WEAKCB]: 'weak callbacks',
};
const gcs = [];
new PerformanceObserver((list) => {
  for (const e of list.getEntries())
    gcs.push({ start: e.startTime, ms: e.duration, kind: GC_KINDS[e.detail?.kind ?? e.kind] ?? 'other' });
}).observe({ entryTypes: ['gc'] });

// Every statement run, timed: per SQL text, and each slow call with when it ended.
const bySql = new Map();
const slowCalls = [];
{
  const probe = new Database(':memory:');
  const proto = Object.getPrototypeOf(probe.prepare('SELECT 1'));
  probe.close();
  for (const method of ['run', 'get', 'all']) {
    const original = proto[method];
    proto[method] = function timed(...args) {
      const began = now();
      try {
        return original.apply(this, args);
      } finally {
        const end = now();
        const ms = end - began;
        const sql = this.source.replace(/\s+/g, ' ').slice(0, 120);
        let s = bySql.get(sql);
        if (!s) bySql.set(sql, (s = { calls: 0, totalMs: 0, maxMs: 0 }));
        s.calls += 1;
        s.totalMs += ms;
        if (ms > s.maxMs) s.maxMs = ms;
        if (ms >= SLOW_SQL_MS) slowCalls.push({ end, ms, sql });
      }
    };
  }
}

// Requests begun, by when.
const requestTimes = [];
diagnostics.subscribe('http.server.request.start', () => requestTimes.push(now()));

let walFile = null;
const walMiB = () => {
  try {
    return walFile ? fs.statSync(walFile).size / 2 ** 20 : NaN;
  } catch {
    return NaN;
  }
};
// The WAL's checkpoint sequence number (its header's fourth word) goes up by one each time a
// writer starts the WAL over from its beginning, with a disk sync of the header on its thread.
// Read through one descriptor kept open (closing a descriptor drops the process's POSIX locks on
// the file, and SQLite locks other files, but none is opened and closed here again and again).
let walCheckpoints = null;
let restarts = 0;
let walFd = null;
const header = Buffer.alloc(16);
function walRestarts() {
  if (!walFile) return restarts;
  try {
    walFd ??= fs.openSync(walFile, 'r');
    fs.readSync(walFd, header, 0, 16, 0);
    const n = header.readUInt32BE(12);
    if (walCheckpoints !== null && n !== walCheckpoints) restarts += (n - walCheckpoints) >>> 0;
    walCheckpoints = n;
  } catch {
    /* not there yet */
  }
  return restarts;
}

// The WAL is there once the server has opened its database (EXAM_SERVER_DB).
const seen = setInterval(() => {
  const dbPath = process.env.EXAM_SERVER_DB;
  if (dbPath && fs.existsSync(`${dbPath}-wal`)) {
    walFile = `${dbPath}-wal`;
    clearInterval(seen);
  }
}, 200);
seen.unref();

// Slow calls no stall window needs any more: their number and the slowest.
const slowOld = { count: 0, top: [] };
const stalls = [];
const walSamples = [];
let last = now();
let lastSched = schedstat();
let ticks = 0;
const timer = setInterval(() => {
  const t = now();
  const sched = schedstat();
  const gap = t - last;
  ticks += 1;
  if (ticks % 200 === 0) walSamples.push({ at: t, mib: walMiB(), restarts: walRestarts() });
  if (gap >= TICK_MS + STALL_MS) {
    const from = last;
    const within = (end) => end > from && end <= t;
    const gc = {};
    for (let i = gcs.length - 1; i >= 0 && gcs[i].start + gcs[i].ms > from - 1000; i -= 1) {
      const g = gcs[i];
      const overlap = Math.min(t, g.start + g.ms) - Math.max(from, g.start);
      if (overlap > 0) gc[g.kind] = (gc[g.kind] ?? 0) + overlap;
    }
    let sqlMs = 0;
    let slowest = null;
    for (let i = slowCalls.length - 1; i >= 0 && slowCalls[i].end > from; i -= 1) {
      const c = slowCalls[i];
      if (!within(c.end)) continue;
      sqlMs += c.ms;
      if (!slowest || c.ms > slowest.ms) slowest = c;
    }
    let requests = 0;
    for (let i = requestTimes.length - 1; i >= 0 && requestTimes[i] > from; i -= 1) requests += 1;
    const run = sched.run - lastSched.run;
    const wait = sched.wait - lastSched.wait;
    stalls.push({
      at: t,
      endUs: monoUs(),
      ms: gap,
      cpuMs: run,
      runQueueMs: wait,
      blockedMs: Math.max(0, gap - run - wait),
      gc,
      slowSqlMs: sqlMs,
      slowest: slowest && { ms: slowest.ms, sql: slowest.sql },
      requests,
      walMiB: walMiB(),
    });
  }
  last = t;
  lastSched = sched;
}, TICK_MS);
timer.unref();

// Keep the per-call lists short: only what a stall window may still need.
const trim = setInterval(() => {
  const keepFrom = now() - 5000;
  const cut = (list, key) => {
    let i = 0;
    while (i < list.length && key(list[i]) < keepFrom) i += 1;
    return i;
  };
  requestTimes.splice(
    0,
    cut(requestTimes, (x) => x),
  );
  const old = slowCalls.splice(
    0,
    cut(slowCalls, (c) => c.end),
  );
  slowOld.count += old.length;
  slowOld.top = [...slowOld.top, ...old].sort((a, b) => b.ms - a.ms).slice(0, 30);
}, 2000);
trim.unref();

function summary() {
  const gcByKind = {};
  for (const g of gcs) {
    const k = (gcByKind[g.kind] ??= { count: 0, totalMs: 0, maxMs: 0, over10: 0 });
    k.count += 1;
    k.totalMs += g.ms;
    k.maxMs = Math.max(k.maxMs, g.ms);
    if (g.ms > 10) k.over10 += 1;
  }
  const sql = [...bySql]
    .map(([text, s]) => ({ sql: text, ...s }))
    .sort((a, b) => b.totalMs - a.totalMs)
    .slice(0, 40);
  return {
    stallMs: STALL_MS,
    startUs: monoUs() - Math.round(now() * 1000),
    stalls,
    gcByKind,
    gcsOver10: gcs.filter((g) => g.ms > 10),
    sql,
    slowSqlCount: slowOld.count + slowCalls.length,
    slowestSql: [...slowOld.top, ...slowCalls].sort((a, b) => b.ms - a.ms).slice(0, 30),
    walSamples,
    memory: process.memoryUsage(),
  };
}

process.on('exit', () => {
  if (OUT) fs.writeFileSync(OUT, JSON.stringify(summary()));
});
