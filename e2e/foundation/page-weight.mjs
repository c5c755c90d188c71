// Prints the Brotli size of what the sign-in screen loads (scripts and styles, as
// Chromium actually requests them) and of the whole build.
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
