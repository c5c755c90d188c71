// Prints, side by side, the cold start to the sign-in screen settled and the memory at that
// screen of: the host (as it chooses its renderer on this machine, and told it has a GPU), the
// stock WebKitGTK browser and Chromium in app mode showing the same page build over loopback
// HTTP, the stock browser showing a one-line page, and the least WebKitGTK program showing one line
// (the engine's floor) and this build through an app scheme (the page's own cost). Each runs on its own X screen
// (Xvfb) as a new user (empty home); a frame watcher grabs the screen (xwd) and takes the time of
// the last change of the picture. Memory: PSS of the whole process tree. Medians of the runs.
// Figures only; nothing fails on a time.
//   node bench/host/startAndMemory.mjs [host executable=host/build/zama-cbt] [runs=5] [page dir=dist] [json out]
import fs from 'node:fs';
import path from 'node:path';
import { readBuild, serveFiles } from '../../e2e/harness/staticServer.mjs';
import { loadAverage, measureOnce, median, SCREEN } from './windowRun.mjs';

const HOST = path.resolve(process.argv[2] ?? 'host/build/zama-cbt');
const RUNS = Number(process.argv[3] ?? 5);
const PAGE_DIR = path.resolve(process.argv[4] ?? 'dist');
const JSON_OUT = process.argv[5] ?? null;
// The least WebKitGTK program (least_webkit.c), built beside the host.
const LEAST = path.join(path.dirname(HOST), 'zama_bench_least_webkit');
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const CHROMIUM = '/usr/bin/chromium';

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
  // The same program showing this build through an app scheme as the host serves it: what the page
  // itself costs, so the host's own part is the difference.
  {
    name: 'least WebKitGTK program, same build',
    command: LEAST,
    args: () => [],
    env: { LEAST_WEBKIT_APP_DIR: PAGE_DIR },
  },
];

const figures = SUBJECTS.map(() => []);
const loadBefore = loadAverage();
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
  cpuMs: median(figures[i].map((f) => f.processes.all.cpuMs)),
  webCpuMs: median(figures[i].map((f) => f.processes.web.cpuMs)),
  runs: figures[i],
}));
const stock = rows[2];
console.log(
  `cold start to the sign-in screen settled, PSS there and CPU time used (all processes; WebKit's web ` +
    `process): Xvfb ${SCREEN}, medians of ${RUNS}; load average before ${loadBefore}, after ${loadAverage()}`,
);
for (const row of rows) {
  console.log(
    `  ${row.name.padEnd(42)} ${(row.settledMs / 1000).toFixed(2)} s (x${(row.settledMs / stock.settledMs).toFixed(2)})` +
      `   ${row.pssMb.toFixed(0)} MB (x${(row.pssMb / stock.pssMb).toFixed(2)})` +
      `   CPU ${row.cpuMs.toFixed(0)} ms, web ${row.webCpuMs.toFixed(0)} ms` +
      (row.runs.some((r) => Number.isNaN(r.settledMs)) ? '  (some runs never settled)' : ''),
  );
}
console.log('  (ratios against the stock WebKitGTK browser showing the same build)');
for (const [least, what] of [
  [rows[5], 'the least WebKitGTK program (one line)'],
  [rows[6], 'the least WebKitGTK program showing the same build'],
]) {
  for (const row of rows.slice(0, 2)) {
    console.log(
      `  ${row.name.padEnd(42)} x${(row.settledMs / least.settledMs).toFixed(2)} start, ` +
        `x${(row.cpuMs / least.cpuMs).toFixed(2)} CPU time, ` +
        `x${(row.pssMb / least.pssMb).toFixed(2)} memory of ${what}`,
    );
  }
}
if (JSON_OUT) fs.writeFileSync(JSON_OUT, JSON.stringify({ startAndMemory: rows }, null, 2));
