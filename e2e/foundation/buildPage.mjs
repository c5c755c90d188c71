// Builds the page once for the foundation's browser tests, or reuses the build
// named by E2E_DIST.
import { mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const repo = resolve(import.meta.dirname, '../..');

/** @returns {Promise<string>} absolute path of a built page */
export async function builtPage() {
  if (process.env.E2E_DIST) return resolve(process.env.E2E_DIST);
  const { build } = await import('vite');
  const outDir = await mkdtemp(join(tmpdir(), 'cbt-foundation-'));
  await build({
    root: repo,
    configFile: join(repo, 'vite.config.ts'),
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true },
  });
  return outDir;
}
