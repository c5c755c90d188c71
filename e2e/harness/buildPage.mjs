// The one page builder of the browser tests. `buildE2EPage` builds dist-e2e/ once per run with
// placeholder server addresses, which the static server rewrites to each test's exam server.
// Usage: node e2e/harness/buildPage.mjs   (also called by the kit when dist-e2e is missing)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const E2E_DIST = path.join(ROOT, 'dist-e2e');

/** Placeholder origins compiled into the e2e build; each is unique text in the bundle. */
export const PLACEHOLDERS = Object.freeze({
  server: 'http://zama-e2e-server.invalid',
  socket: 'http://zama-e2e-socket.invalid',
  probePrimary: 'http://zama-e2e-probe-primary.invalid',
  probeFallback: 'http://zama-e2e-probe-fallback.invalid',
});

/** Builds the page with the project's Vite config into `outDir` (emptied first). */
export function buildPage(outDir, env = process.env) {
  const result = spawnSync(
    process.platform === 'win32' ? 'npx.cmd' : 'npx',
    ['vite', 'build', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn'],
    { cwd: ROOT, env, stdio: 'inherit' },
  );
  if (result.status !== 0) {
    fs.rmSync(outDir, { recursive: true, force: true });
    throw new Error(`page build into ${outDir} failed (exit ${result.status})`);
  }
  return outDir;
}

/** Builds the page into `outDir` with the placeholder addresses (for a server that rewrites them). */
export function buildPlaceholderPage(outDir) {
  return buildPage(outDir, {
    ...process.env,
    REACT_APP_SERVER: PLACEHOLDERS.server,
    REACT_APP_SOCKET_SERVER: PLACEHOLDERS.socket,
    REACT_APP_PROBE_PRIMARY: `${PLACEHOLDERS.probePrimary}/generate_204`,
    REACT_APP_PROBE_FALLBACK: `${PLACEHOLDERS.probeFallback}/cdn-cgi/trace`,
  });
}

/** Builds dist-e2e/ with the placeholder addresses. */
export function buildE2EPage() {
  // Build beside the old copy and swap it in at once, so that a test run reading dist-e2e
  // at the same time never sees a half-written build.
  const fresh = `${E2E_DIST}.${process.pid}.new`;
  const stale = `${E2E_DIST}.${process.pid}.old`;
  buildPlaceholderPage(fresh);
  if (fs.existsSync(E2E_DIST)) fs.renameSync(E2E_DIST, stale);
  fs.renameSync(fresh, E2E_DIST);
  fs.rmSync(stale, { recursive: true, force: true });
  return E2E_DIST;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  buildE2EPage();
}
