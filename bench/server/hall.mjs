// An exam hall against the reference exam server on loopback: N students (the demo seed's hall),
// each with the page's own operations and live channel, starting spread over a minute, saving
// the growing answer list of a 60-question paper every 4 s, reporting two violations along the
// way and handing in at the end. Prints, per N: save latency, errors, the live event's delay
// from the change it shows, the server's CPU and memory, and the database's size; then a
// timeline of the run in windows (sign-ins, begins, saves, save latency, server and driver CPU).
// Figures only; nothing fails on a time. Settings (environment):
//   HALL_SIZES=100,500,1000  HALL_SPREAD_SECS=60  HALL_SAVE_MS=4000  HALL_SAVES=60
//   HALL_WORKERS=2 (processes the students are shared among)  HALL_WINDOW_SECS=10 (timeline)
//   node bench/server/hall.mjs [json out]
import { fork } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { HALL_PASSWORD, hallStudentId } from '../../exam-server/src/seedHall.js';
import { DEMO } from '../../exam-server/src/seed.js';
import { hallTimeline, steadyCpuPerSave, timelineLines } from './hallTimeline.mjs';
import { operationTexts } from './operationTexts.mjs';
import { cpuSecs, rssMiB, startServerProcess } from './serverProcess.mjs';

const setting = (name, fallback) => Number(process.env[name] ?? fallback);
const SIZES = (process.env.HALL_SIZES ?? '100,500,1000').split(',').map(Number);
const SPREAD_MS = setting('HALL_SPREAD_SECS', 60) * 1000;
const SAVE_MS = setting('HALL_SAVE_MS', 4000);
const SAVES = setting('HALL_SAVES', 60);
const WORKERS = setting('HALL_WORKERS', 2);
const WINDOW_MS = setting('HALL_WINDOW_SECS', 10) * 1000;
const QUESTIONS = 60;
const WORKER = fileURLToPath(new URL('./hallWorker.mjs', import.meta.url));
const jsonOut = process.argv[2] ?? null;

const pick = (sorted, q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))] : NaN);
const fileMiB = (file) => (fs.existsSync(file) ? fs.statSync(file).size / 2 ** 20 : 0);

/** Every second: the server's CPU share over the last second and its resident memory. */
function watchServer(pid) {
  const samples = [];
  const watch = watchCpu(
    () => [pid],
    (cpu, at) => samples.push({ cpu, at, rss: rssMiB(pid) }),
  );
  return { samples, stop: watch };
}

/** Every second: the CPU (in cores) that the processes `pids()` used together over the last second, and when (epoch ms). */
function watchCpu(pids, onSample) {
  const total = () => pids().reduce((sum, pid) => sum + cpuSecs(pid), 0);
  let last = { at: performance.now(), cpu: 0, pids: '' };
  const timer = setInterval(() => {
    try {
      const now = { at: performance.now(), cpu: total(), pids: pids().join() };
      // A process that joined since the last sample counts from the next one on.
      if (now.pids === last.pids) onSample((now.cpu - last.cpu) / ((now.at - last.at) / 1000), Date.now());
      last = now;
    } catch {
      /* a process is gone */
    }
  }, 1000);
  return () => clearInterval(timer);
}

function runWorker(job, pids) {
  return new Promise((resolve, reject) => {
    const child = fork(WORKER, { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
    pids.push(child.pid);
    child.once('message', resolve);
    child.once('exit', (code) => code !== 0 && reject(new Error(`a hall worker ended with ${code}`)));
    child.send(job);
  });
}

async function hall(n, docs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-hall-'));
  const dbFile = path.join(dir, 'exam.sqlite');
  const server = await startServerProcess(
    {
      EXAM_SERVER_DB: dbFile,
      EXAM_SERVER_PAPER_QUESTIONS: String(QUESTIONS),
      EXAM_SERVER_HALL_STUDENTS: String(n),
      // The whole hall signs in from one address, as a school behind one router does.
      EXAM_SERVER_SIGN_IN_ADDRESS_LIMIT: String(Math.max(50, n)),
    },
    { nodeArgs: (process.env.HALL_SERVER_NODE_ARGS ?? '').split(' ').filter(Boolean) },
  );
  const watch = watchServer(server.pid);
  const driverPids = [];
  const driverSamples = [];
  const stopDriverWatch = watchCpu(
    () => driverPids,
    (cpu, at) => driverSamples.push({ cpu, at }),
  );
  const cpuBefore = cpuSecs(server.pid);
  const began = performance.now();
  const t0 = Date.now() + 500;
  const students = Array.from({ length: n }, (_, i) => ({
    studentId: hallStudentId(i + 1),
    startAt: t0 + Math.round((i * SPREAD_MS) / n),
    violationsAt: [(i * 7) % SAVES, (i * 13 + 5) % SAVES],
  }));
  const shares = Array.from({ length: WORKERS }, (_, w) => students.filter((_, i) => i % WORKERS === w));
  const paper = { examId: DEMO.exams.internal.id, examTypeId: DEMO.exams.internal.types.objective };
  const results = await Promise.all(
    shares.map((share) =>
      runWorker(
        {
          url: server.url,
          t0,
          docs,
          password: HALL_PASSWORD,
          paper,
          saveEveryMs: SAVE_MS,
          saves: SAVES,
          students: share,
        },
        driverPids,
      ),
    ),
  );
  const wallSecs = (performance.now() - began) / 1000;
  const cpuUsed = cpuSecs(server.pid) - cpuBefore;
  watch.stop();
  stopDriverWatch();
  const dbMiB = fileMiB(dbFile) + fileMiB(`${dbFile}-wal`);
  await server.stop();
  const closing = serverClosing(server.output());
  fs.rmSync(dir, { recursive: true, force: true });

  const all = (key) => results.flatMap((r) => r[key]);
  const latency = (kind) => results.flatMap((r) => r.latency[kind] ?? []).sort((a, b) => a - b);
  const saves = latency('save');
  const live = all('liveDelays').sort((a, b) => a - b);
  const errors = {};
  for (const r of results) for (const [k, v] of Object.entries(r.errors)) errors[k] = (errors[k] ?? 0) + v;
  const failures = all('failures');
  const requests = results.reduce((sum, r) => sum + Object.values(r.latency).reduce((m, l) => m + l.length, 0), 0);
  const fromStart = (samples) => samples.map((s) => ({ at: s.at - t0, cpu: s.cpu }));
  const timeline = hallTimeline({
    windowMs: WINDOW_MS,
    drivers: results.map((r) => r.timeline),
    server: fromStart(watch.samples),
    driverCpu: fromStart(driverSamples),
  });
  return {
    students: n,
    saves: saves.length,
    saveMs: { p50: pick(saves, 0.5), p95: pick(saves, 0.95), p99: pick(saves, 0.99), max: saves.at(-1) },
    signInMs: { p95: pick(latency('signIn'), 0.95) },
    handInMs: { p95: pick(latency('handIn'), 0.95) },
    errors: Object.values(errors).reduce((a, b) => a + b, 0) + failures.length,
    errorKinds: errors,
    failures: failures.slice(0, 10),
    liveEvents: live.length,
    liveDelayMs: { p50: pick(live, 0.5), p95: pick(live, 0.95), p99: pick(live, 0.99) },
    serverCpu: {
      avg: cpuUsed / wallSecs,
      peak: Math.max(0, ...watch.samples.map((s) => s.cpu)),
      msPerRequest: (cpuUsed * 1000) / requests,
      steady: steadyCpuPerSave(timeline, WINDOW_MS),
    },
    requests,
    serverRssMiB: Math.max(0, ...watch.samples.map((s) => s.rss)),
    dbMiB,
    driverLagP99Ms: Math.max(...results.map((r) => r.lagP99Ms)),
    // The drivers share the machine with the server: their CPU is what the server did not get.
    driverCpu: {
      avg: results.reduce((sum, r) => sum + r.cpuSecs, 0) / wallSecs,
      peak: Math.max(0, ...driverSamples.map((s) => s.cpu)),
    },
    ...closing,
    wallSecs,
    machineCpuPressure: cpuPressure(),
    timeline,
  };
}

/** What the server said as it closed: its event loop's delay and its disk syncs' times. */
function serverClosing(output) {
  const m =
    /event loop delay p99 ([\d.]+) ms, max ([\d.]+) ms; (\d+) disk syncs for (\d+) replies, p50\/p95\/max ([\d.]+)\/([\d.]+)\/([\d.]+) ms/.exec(
      output,
    );
  if (!m) return { serverLoopDelayMs: null, diskSyncs: null };
  const [p99, max, syncs, replies, p50, p95, syncMax] = m.slice(1).map(Number);
  return { serverLoopDelayMs: { p99, max }, diskSyncs: { syncs, replies, p50, p95, max: syncMax } };
}

/** The share of the last minute in which some task on this machine waited for a CPU (Linux PSI). */
function cpuPressure() {
  try {
    return Number(/avg60=([\d.]+)/.exec(fs.readFileSync('/proc/pressure/cpu', 'utf8'))[1]);
  } catch {
    return NaN;
  }
}

const f = (v, digits = 1) => (Number.isFinite(v) ? v.toFixed(digits) : '-');
const docs = await operationTexts();
console.log(
  `hall: ${SIZES.join(', ')} students, starts over ${SPREAD_MS / 1000} s, a save every ${SAVE_MS} ms, ${SAVES} saves, ` +
    `${QUESTIONS} questions, ${WORKERS} driver processes; ${os.cpus().length} cores, load ${os
      .loadavg()
      .map((l) => l.toFixed(1))
      .join(' ')}`,
);
console.log(
  'students | saves | save p50/p95/p99 ms | errors | live p50/p95 ms | server CPU avg/peak, ms per request | RSS MiB | DB MiB | drivers CPU avg/peak, lag p99 ms | machine CPU pressure',
);
const rows = [];
for (const n of SIZES) {
  const r = await hall(n, docs);
  rows.push(r);
  console.log(
    `${r.students} | ${r.saves} | ${f(r.saveMs.p50)}/${f(r.saveMs.p95)}/${f(r.saveMs.p99)} | ${r.errors} | ` +
      `${f(r.liveDelayMs.p50)}/${f(r.liveDelayMs.p95)} | ` +
      `${f(r.serverCpu.avg * 100, 0)}%/${f(r.serverCpu.peak * 100, 0)}%, ${f(r.serverCpu.msPerRequest, 2)} | ` +
      `${f(r.serverRssMiB, 0)} | ${f(r.dbMiB)} | ` +
      `${f(r.driverCpu.avg * 100, 0)}%/${f(r.driverCpu.peak * 100, 0)}%, ${f(r.driverLagP99Ms)} | ${f(r.machineCpuPressure, 0)}%`,
  );
  if (r.errors) console.log(`  errors: ${JSON.stringify(r.errorKinds)} ${r.failures.join('; ')}`);
  const steady = r.serverCpu.steady;
  console.log(
    `  server CPU per save once all have begun: ${f(steady.msPerSave, 2)} ms (${steady.saves} saves in ${steady.windows} windows); ` +
      `sign-in p95 ${f(r.signInMs.p95, 0)} ms, hand-in p95 ${f(r.handInMs.p95, 0)} ms`,
  );
  if (r.diskSyncs) {
    const d = r.diskSyncs;
    console.log(
      `  server event loop delay p99/max ${f(r.serverLoopDelayMs.p99)}/${f(r.serverLoopDelayMs.max)} ms; ` +
        `${d.syncs} disk syncs for ${d.replies} replies, p50/p95/max ${f(d.p50)}/${f(d.p95)}/${f(d.max)} ms; load ${os
          .loadavg()
          .map((l) => l.toFixed(1))
          .join(' ')}`,
    );
  }
  for (const line of timelineLines(r.timeline)) console.log(line);
}
if (jsonOut) {
  fs.mkdirSync(path.dirname(jsonOut), { recursive: true });
  fs.writeFileSync(
    jsonOut,
    JSON.stringify({ settings: { SPREAD_MS, SAVE_MS, SAVES, WORKERS, WINDOW_MS }, load: os.loadavg(), rows }, null, 2),
  );
}
