// Where the sign-in screen's cost goes in WebKitGTK, by taking it apart: the least WebKitGTK program
// (least_webkit.c) loads, over loopback HTTP, a one-line page, the same line written by a one-line
// script (the script engine's own cost), a static copy of the drawn sign-in
// screen (its DOM as Chromium drew it, with its styles, pictures and fonts but no script), that copy
// without the background picture, without the web fonts and without both, the page's entry script
// alone (the screens' chunks refused), and the whole page; the host showing the page from its asset
// table runs in the same rounds. For each: the start to the settled picture, PSS of the whole tree,
// and of WebKit's web process its PSS, private and anonymous memory and the CPU time it used (less
// sensitive to the machine's load than the wall time). Subjects take turns in each round; medians.
// Figures only; nothing fails on a time.
//   node bench/host/signInCost.mjs [host executable=host/build/zama-cbt] [runs=5] [page dir=dist]
//     [another host executable and its page dir, e.g. the build before a change, measured beside it]
// SIGN_IN_COST_ONLY=host,whole,... keeps only the subjects of those keys (see SUBJECTS).
/* global document */
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from '../../e2e/harness/chromium.mjs';
import { readBuild, serveFiles } from '../../e2e/harness/staticServer.mjs';
import { loadAverage, measureOnce, median, SCREEN } from './windowRun.mjs';

const HOST = path.resolve(process.argv[2] ?? 'host/build/zama-cbt');
const RUNS = Number(process.argv[3] ?? 5);
const PAGE_DIR = path.resolve(process.argv[4] ?? 'dist');
const OTHER_HOST = process.argv[5] ? path.resolve(process.argv[5]) : null;
const OTHER_DIR = process.argv[6] ? path.resolve(process.argv[6]) : null;
const LEAST = path.join(path.dirname(HOST), 'zama_bench_least_webkit');
const ONLY = process.env.SIGN_IN_COST_ONLY?.split(',') ?? null;

const build = readBuild(PAGE_DIR);
const otherBuild = OTHER_DIR ? readBuild(OTHER_DIR) : null;

/** The sign-in screen's DOM as Chromium draws it at the window's size, scripts taken out. */
async function staticCopy() {
  const site = await serveFiles(build);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await page.goto(`${site.url}/`);
    await page.waitForSelector('.login form');
    return await page.evaluate(async () => {
      await document.fonts.ready;
      const copy = document.documentElement.cloneNode(true);
      for (const gone of copy.querySelectorAll('script, link[rel="modulepreload"]')) gone.remove();
      return `<!doctype html>${copy.outerHTML}`;
    });
  } finally {
    await browser.close();
    await site.close();
  }
}

/** The build's files with `html` as the page and each style sheet passed through `restyle`. */
function variant(html, restyle = (css) => css, keep = () => true) {
  const files = new Map();
  for (const [name, body] of build) {
    if (!keep(name)) continue;
    files.set(name, name.endsWith('.css') ? restyle(body.toString('utf8')) : body);
  }
  if (html !== null) files.set('/index.html', html);
  return files;
}
const noFonts = (css) => css.replace(/@font-face\s*\{[^}]*\}/g, '');
const noCover = (css) => css.replace('background:#000000a1;', '');
const pictureUnscaled = (css) => css.replace('background-size:100% 100%', 'background-size:auto');
const noPicture = (css) => css.replace(/background-image:\s*url\([^)]*\)/g, 'background-image:none');

// Drawing the static copy takes Chromium: only when a subject shows it.
const copy = !ONLY || ONLY.some((key) => key.startsWith('copy')) ? await staticCopy() : '';
const served = {
  oneLine: new Map([['/index.html', '<!doctype html><p>ZAMA CBT</p>']]),
  // The same line written by a one-line script: what starting the script engine at all costs.
  oneLineScript: new Map([
    ['/index.html', '<!doctype html><p id="line"></p><script>line.textContent = "ZAMA CBT";</script>'],
  ]),
  copy: variant(copy),
  copyNoPicture: variant(copy, noPicture),
  copyNoCover: variant(copy, noCover),
  copyUnscaled: variant(copy, pictureUnscaled),
  copyNoFonts: variant(copy, noFonts),
  copyBare: variant(copy, (css) => noPicture(noFonts(css))),
  entryAlone: variant(null, undefined, (name) => !name.endsWith('.chunk.js')),
  whole: variant(null),
  // Without the chunks that open the connections to the exam server (the page's imports of them fail).
  noLive: variant(null, undefined, (name) => !/\/(socket|client|operations)\.[^/]*\.chunk\.js$/.test(name)),
  ...(otherBuild ? { otherWhole: otherBuild } : {}),
};
const sites = {};
for (const [name, files] of Object.entries(served)) sites[name] = await serveFiles(files);

const least = (name, site) => ({ key: site, name, command: LEAST, args: () => [`${sites[site].url}/`], env: {} });
// The files of a served subject written to a folder and served through a custom URI scheme as
// app://localhost/, as the host serves the page's.
const appFolders = [];
function appFolder(site) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-sign-in-app-'));
  appFolders.push(folder);
  for (const [name, body] of served[site]) {
    fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    fs.writeFileSync(path.join(folder, name), body);
  }
  return folder;
}
const appScheme = (name, key, site, env) => ({
  key,
  name,
  command: LEAST,
  args: () => [],
  env: { LEAST_WEBKIT_APP_DIR: appFolder(site), ...env },
});
const SUBJECTS = [
  least('one line', 'oneLine'),
  least('one line written by a script', 'oneLineScript'),
  least('static copy of the sign-in screen', 'copy'),
  least('  the same, no background picture', 'copyNoPicture'),
  least('  the same, no dark cover over the picture', 'copyNoCover'),
  least('  the same, the picture at its own size', 'copyUnscaled'),
  least('  the same, no web fonts', 'copyNoFonts'),
  least('  the same, neither', 'copyBare'),
  least('entry script alone (no screen chunks)', 'entryAlone'),
  least('whole page', 'whole'),
  { ...least('whole page, a script world beside it', 'whole'), key: 'wholeWorld', env: { LEAST_WEBKIT_WORLD: '1' } },
  // The host's parts one at a time (least_webkit.c): its bridge answering every call, its own
  // data folders, the keyboard focus, the page served through the app scheme, and all of them.
  { ...least('whole page, a bridge answering null', 'whole'), key: 'wholeBridge', env: { LEAST_WEBKIT_BRIDGE: '1' } },
  { ...least('whole page, own data folders', 'whole'), key: 'wholeData', env: { LEAST_WEBKIT_DATA: '1' } },
  { ...least('whole page, focus on the view', 'whole'), key: 'wholeFocus', env: { LEAST_WEBKIT_FOCUS: '1' } },
  appScheme('whole page, app scheme', 'wholeApp', 'whole', {}),
  appScheme('  the same, text types with a charset', 'wholeAppCharset', 'whole', { LEAST_WEBKIT_APP_CHARSET: '1' }),
  appScheme('  the same, every response no-store', 'wholeAppNoStore', 'whole', { LEAST_WEBKIT_APP_NO_STORE: '1' }),
  appScheme('  the same, scheme neither secure nor CORS', 'wholeAppPlain', 'whole', { LEAST_WEBKIT_APP_PLAIN: '1' }),
  appScheme('  the same, acceleration never', 'wholeAppNever', 'whole', { LEAST_WEBKIT_ACCELERATION: 'never' }),
  { ...least('whole page, acceleration never', 'whole'), key: 'wholeNever', env: { LEAST_WEBKIT_ACCELERATION: 'never' } },
  { ...least('whole page, acceleration always', 'whole'), key: 'wholeAlways', env: { LEAST_WEBKIT_ACCELERATION: 'always' } },
  appScheme('static copy, app scheme', 'copyApp', 'copy', {}),
  appScheme('entry script alone, app scheme', 'entryApp', 'entryAlone', {}),
  least('whole page but the live channel and server client', 'noLive'),
  appScheme('  the same, app scheme', 'noLiveApp', 'noLive', {}),
  appScheme('whole page, app scheme, all of the above', 'wholeAppAll', 'whole', {
    LEAST_WEBKIT_BRIDGE: '1',
    LEAST_WEBKIT_DATA: '1',
    LEAST_WEBKIT_FOCUS: '1',
  }),
  ...(otherBuild ? [least('whole page, the other build', 'otherWhole')] : []),
  { key: 'host', name: 'host, its own asset table', command: HOST, args: () => [], env: {} },
  ...(OTHER_HOST ? [{ key: 'otherHost', name: 'host, the other build', command: OTHER_HOST, args: () => [], env: {} }] : []),
].filter((subject) => !ONLY || ONLY.includes(subject.key));

const figures = SUBJECTS.map(() => []);
const loadBefore = loadAverage();
try {
  for (let run = 0; run < RUNS; run += 1) {
    for (const [i, subject] of SUBJECTS.entries()) {
      const run = await measureOnce(subject);
      figures[i].push(run);
      const web = run.processes.web;
      console.error(
        `${subject.key} ${(run.settledMs / 1000).toFixed(2)} s ${run.pssMb.toFixed(1)} MB, ` +
          `web anon ${web.anonMb.toFixed(1)} MB, CPU ${web.cpuMs.toFixed(0)} ms`,
      );
    }
  }
} finally {
  for (const site of Object.values(sites)) await site.close();
  for (const folder of appFolders) fs.rmSync(folder, { recursive: true, force: true });
}

console.log(
  `the sign-in screen taken apart in the least WebKitGTK program: Xvfb ${SCREEN}, medians of ${RUNS}; ` +
    `load average before ${loadBefore}, after ${loadAverage()}`,
);
const COLUMNS = [
  ['settled', (r) => r.settledMs / 1000, 's'],
  ['tree PSS', (r) => r.pssMb, 'MB'],
  ['program', (r) => r.processes.program.pssMb, 'MB'],
  ['web PSS', (r) => r.processes.web.pssMb, 'MB'],
  ['private', (r) => r.processes.web.privateMb, 'MB'],
  ['anon', (r) => r.processes.web.anonMb, 'MB'],
  ['network', (r) => r.processes.network.pssMb, 'MB'],
  ['web CPU', (r) => r.processes.web.cpuMs, 'ms'],
  ['all CPU', (r) => r.processes.all.cpuMs, 'ms'],
];
const cell = (text) => text.padStart(10);
console.log(`  ${''.padEnd(40)}${COLUMNS.map(([title]) => cell(title)).join('')}`);
for (const [i, subject] of SUBJECTS.entries()) {
  const runs = figures[i];
  const values = COLUMNS.map(([, pick, unit]) => {
    const value = median(runs.map(pick));
    return cell(`${value.toFixed(unit === 'ms' ? 0 : unit === 's' ? 2 : 1)} ${unit}`);
  });
  const webProcesses = Math.max(...runs.map((r) => r.processes.web.count));
  console.log(
    `  ${subject.name.padEnd(40)}${values.join('')}` +
      (webProcesses > 1 ? `  (${webProcesses} web processes)` : '') +
      (runs.some((r) => Number.isNaN(r.settledMs)) ? '  (some runs never settled)' : ''),
  );
}
console.log(
  '  (program: the window process itself; web: WebKit\'s web processes, private = pages no other process maps, ' +
    'anon = heaps and stacks; CPU up to the settled picture and its quiet time)',
);
