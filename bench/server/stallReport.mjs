// Prints what `stallProbe.mjs` recorded in an exam server under the hall bench, and, given the CPU
// profile of the same run (`--cpu-prof`), where the main thread's time went inside the stalls
// against the whole run.
//   node bench/server/stallReport.mjs probe.json [run.cpuprofile]
import fs from 'node:fs';
import path from 'node:path';

const [probeFile, profileFile] = process.argv.slice(2);
const probe = JSON.parse(fs.readFileSync(probeFile, 'utf8'));
const f = (v, d = 1) => (Number.isFinite(v) ? v.toFixed(d) : '-');
const sum = (list, key) => list.reduce((a, x) => a + key(x), 0);

const gcMs = (s) => Object.values(s.gc).reduce((a, b) => a + b, 0);
/** What took most of a stall: waiting for a CPU, blocked in the kernel, GC, slow SQLite calls, or other work on the CPU. */
function cause(s) {
  const parts = {
    'waiting for a CPU': s.runQueueMs,
    'blocked in the kernel': s.blockedMs,
    'garbage collection': gcMs(s),
    'slow SQLite calls': s.slowSqlMs,
    'other work on the CPU': Math.max(0, s.cpuMs - gcMs(s) - s.slowSqlMs),
  };
  return Object.entries(parts).sort((a, b) => b[1] - a[1])[0][0];
}

const stalls = probe.stalls;
console.log(`stalls over ${probe.stallMs} ms: ${stalls.length}, ${f(sum(stalls, (s) => s.ms) / 1000)} s in all`);
const buckets = [
  [0, 50],
  [50, 100],
  [100, 200],
  [200, Infinity],
];
for (const [lo, hi] of buckets) {
  const b = stalls.filter((s) => s.ms >= lo && s.ms < hi);
  if (b.length === 0) continue;
  const total = sum(b, (s) => s.ms);
  const share = (key) => `${f((100 * sum(b, key)) / total, 0)}%`;
  console.log(
    `  ${lo}-${hi === Infinity ? '' : hi} ms: ${b.length}; of their time on a CPU ${share((s) => s.cpuMs)} ` +
      `(GC ${share(gcMs)}, slow SQLite ${share((s) => s.slowSqlMs)}), waiting for a CPU ${share((s) => s.runQueueMs)}, ` +
      `blocked ${share((s) => s.blockedMs)}; requests begun in one: ${f(sum(b, (s) => s.requests) / b.length)}`,
  );
}
const byCause = {};
for (const s of stalls) {
  const c = (byCause[cause(s)] ??= { n: 0, ms: 0 });
  c.n += 1;
  c.ms += s.ms;
}
console.log(
  `  by what took most of each: ${Object.entries(byCause)
    .map(([k, v]) => `${k} ${v.n} (${f(v.ms / 1000)} s)`)
    .join(', ')}`,
);
console.log(
  'longest stalls: ms | on CPU | waiting for CPU | blocked | GC | slow SQLite (slowest) | requests | WAL MiB',
);
for (const s of [...stalls].sort((a, b) => b.ms - a.ms).slice(0, 15)) {
  const gc = Object.entries(s.gc)
    .map(([k, v]) => `${k} ${f(v)}`)
    .join(', ');
  console.log(
    `  ${f(s.ms)} | ${f(s.cpuMs)} | ${f(s.runQueueMs)} | ${f(s.blockedMs)} | ${gc || 0} | ${f(s.slowSqlMs)}` +
      `${s.slowest ? ` (${f(s.slowest.ms)} ${s.slowest.sql.slice(0, 60)})` : ''} | ${s.requests} | ${f(s.walMiB)}`,
  );
}
console.log('garbage collection: kind | count | total ms | max ms | over 10 ms');
for (const [k, v] of Object.entries(probe.gcByKind))
  console.log(`  ${k} | ${v.count} | ${f(v.totalMs, 0)} | ${f(v.maxMs)} | ${v.over10}`);
console.log('SQLite on the event loop, by total time: calls | total ms | max ms | SQL');
for (const s of probe.sql.slice(0, 15))
  console.log(`  ${s.calls} | ${f(s.totalMs, 0)} | ${f(s.maxMs)} | ${s.sql.slice(0, 100)}`);
console.log(`slow calls (1 ms or more): ${probe.slowSqlCount}; slowest:`);
for (const c of probe.slowestSql.slice(0, 8)) console.log(`  ${f(c.ms)} ms ${c.sql.slice(0, 100)}`);
const wal = probe.walSamples.map((w) => w.mib).filter(Number.isFinite);
if (wal.length) {
  const last = probe.walSamples.at(-1);
  const secs = (last.at - probe.walSamples[0].at) / 1000;
  console.log(
    `WAL size: max ${f(Math.max(...wal))} MiB; started over ${last.restarts} times in ${f(secs, 0)} s ` +
      `(${f(last.restarts / secs, 2)} a second, each with a disk sync of its header on the event loop)`,
  );
}
const m = probe.memory;
console.log(`memory at exit: heap used ${f(m.heapUsed / 2 ** 20)} MiB, RSS ${f(m.rss / 2 ** 20)} MiB`);

if (profileFile) profileSlices(JSON.parse(fs.readFileSync(profileFile, 'utf8')));

/** Self and inclusive time by function, inside the stalls and over the whole profile. */
function profileSlices(profile) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const label = (n) => {
    const { functionName, url, lineNumber } = n.callFrame;
    return `${functionName || '(anonymous)'} ${url ? `${path.basename(url)}:${lineNumber + 1}` : ''}`.trim();
  };
  const windows = stalls.map((s) => [s.endUs - s.ms * 1000, s.endUs]).sort((a, b) => a[0] - b[0]);
  const inStall = (t) => {
    let lo = 0;
    let hi = windows.length - 1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (windows[mid][1] < t) lo = mid + 1;
      else if (windows[mid][0] > t) hi = mid - 1;
      else return true;
    }
    return false;
  };
  const tally = () => ({ self: new Map(), incl: new Map(), total: 0 });
  const all = tally();
  const stalled = tally();
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; i += 1) {
    const dt = profile.timeDeltas[i + 1] ?? 0;
    t += profile.timeDeltas[i];
    const leaf = nodes.get(profile.samples[i]);
    if (leaf.callFrame.functionName === '(idle)') continue;
    for (const tl of inStall(t) ? [all, stalled] : [all]) {
      tl.total += dt;
      tl.self.set(label(leaf), (tl.self.get(label(leaf)) ?? 0) + dt);
      const seen = new Set();
      for (let id = leaf.id; id !== undefined; id = parent.get(id)) {
        const l = label(nodes.get(id));
        if (seen.has(l)) continue;
        seen.add(l);
        tl.incl.set(l, (tl.incl.get(l) ?? 0) + dt);
      }
    }
  }
  const top = (map, total, n) =>
    [...map]
      .sort((a, b) => b[1] - a[1])
      .slice(0, n)
      .map(([k, v]) => `  ${f((100 * v) / total, 1)}% ${f(v / 1000, 0)} ms ${k}`);
  for (const [name, tl] of [
    ['inside the stalls', stalled],
    ['over the whole run', all],
  ]) {
    console.log(`profile ${name}: ${f(tl.total / 1e6)} s busy; self time`);
    for (const line of top(tl.self, tl.total, 20)) console.log(line);
    console.log(`  inclusive`);
    for (const line of top(tl.incl, tl.total, 25)) console.log(line);
  }
}
