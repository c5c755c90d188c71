// Prints the Brotli size of what the sign-in screen loads (scripts and styles, as
// Chromium actually requests them): first what it is drawn with (asked for before its first
// frame), then what the page fetches once it is on screen (the server client and the live
// channel); then what opening the exam screen adds (its route chunk and the files fetched with
// it) and the whole build.
//   node e2e/foundation/page-weight.mjs [built page dir]   (builds one when omitted)
// The functions handed to the page run there.
/* global document, MutationObserver, requestAnimationFrame, window */
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { buildPage } from '../harness/buildPage.mjs';
import { launchChromium } from '../harness/chromium.mjs';
import { readBuild, serveFiles } from '../harness/staticServer.mjs';

const brotli = (bytes) => brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

async function* files(dir) {
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* files(path);
    else yield path;
  }
}

// The files a lazily loaded route fetches with its chunk, as listed in the entry's preload map
// ("import('./Exam.<hash>.chunk.js'),__vite__mapDeps([…])", with a ".then(…)" when the chunk is shared).
function routeFiles(entry, route) {
  const table = JSON.parse(entry.match(/__vite__mapDeps=[^[]*(\[[^\]]*\])/)[1]);
  const call = entry.match(
    new RegExp(`import\\("\\./${route}\\.[^"]+"\\)(?:\\.then\\([^)]*\\))?,__vite__mapDeps\\(\\[([\\d,]*)\\]\\)`),
  );
  if (!call) throw new Error(`no lazily loaded ${route} chunk in the entry`);
  return call[1].split(',').map((index) => table[Number(index)]);
}

const built = process.argv[2] ? null : buildPage(await mkdtemp(join(tmpdir(), 'cbt-page-weight-')));
const root = process.argv[2] ?? built;
const server = await serveFiles(readBuild(root));
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  const loaded = new Set();
  page.on('response', (response) => {
    const url = new URL(response.url());
    if (url.origin === server.url && /\.(js|css)$/.test(url.pathname)) loaded.add(url.pathname);
  });
  // The first frame that shows the sign-in screen begins.
  await page.addInitScript(() => {
    const seen = new MutationObserver(() => {
      if (!document.querySelector('.login')) return;
      seen.disconnect();
      requestAnimationFrame(() => (window.__signInDrawnAt = performance.now()));
    });
    seen.observe(document, { childList: true, subtree: true });
  });
  await page.goto(`${server.url}/`, { waitUntil: 'networkidle' });
  const { drawnAt, started } = await page.evaluate(() => ({
    drawnAt: window.__signInDrawnAt,
    started: Object.fromEntries(
      performance.getEntriesByType('resource').map((e) => [new URL(e.name).pathname, e.startTime]),
    ),
  }));
  const totals = { before: 0, after: 0 };
  for (const when of ['before', 'after']) {
    const paths = [...loaded].filter((path) => (started[path] ?? 0) < drawnAt === (when === 'before')).sort();
    for (const path of paths) {
      const size = brotli(await readFile(join(root, path)));
      totals[when] += size;
      console.log(`  ${kb(size).padStart(10)}  ${path}`);
    }
    console.log(
      when === 'before'
        ? `sign-in screen, scripts and styles it is drawn with: ${kb(totals.before)} Brotli (${paths.length} files)`
        : `fetched once it is on screen (server client, live channel): ${kb(totals.after)} Brotli (${paths.length} files)`,
    );
  }
  console.log(`sign-in screen, everything it loads: ${kb(totals.before + totals.after)} Brotli`);

  let exam = 0;
  const examFiles = routeFiles(
    await readFile(
      join(
        root,
        [...loaded].find((p) => /\/main\.[^/]+\.js$/.test(p)),
      ),
      'utf8',
    ),
    'Exam',
  );
  for (const path of examFiles.filter((p) => !loaded.has(`/${p}`))) {
    const size = brotli(await readFile(join(root, path)));
    exam += size;
    console.log(`  ${kb(size).padStart(10)}  /${path}`);
  }
  console.log(`exam screen, added on opening it: ${kb(exam)} Brotli`);

  let code = 0;
  let all = 0;
  for await (const path of files(root)) {
    if (path.endsWith('.map')) continue;
    const size = brotli(await readFile(path));
    all += size;
    if (/\.(js|css)$/.test(path)) code += size;
    else if (process.env.VERBOSE) console.log(`  ${kb(size).padStart(10)}  ${relative(root, path)}`);
  }
  console.log(`whole build, scripts and styles: ${kb(code)} Brotli`);
  console.log(`whole build, every file but source maps: ${kb(all)} Brotli`);
} finally {
  await browser.close();
  await server.close();
  if (built) await rm(built, { recursive: true, force: true });
}
