// Prints the Brotli size of what the sign-in screen loads (scripts and styles, as
// Chromium actually requests them), of what opening the exam screen adds (its route chunk and
// the files fetched with it) and of the whole build.
//   node e2e/foundation/page-weight.mjs [built page dir]   (builds one when omitted)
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
  await page.goto(`${server.url}/`, { waitUntil: 'networkidle' });
  let signIn = 0;
  for (const path of [...loaded].sort()) {
    const size = brotli(await readFile(join(root, path)));
    signIn += size;
    console.log(`  ${kb(size).padStart(10)}  ${path}`);
  }
  console.log(`sign-in screen, scripts and styles: ${kb(signIn)} Brotli (${loaded.size} files)`);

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
