// The page's GraphQL documents as the texts it sends, read from src/components/query/operations.ts
// (bundled with esbuild into a throwaway module, since Node does not load TypeScript itself).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { build } from 'esbuild';
import { print } from 'graphql';

const OPERATIONS = fileURLToPath(new URL('../../src/components/query/operations.ts', import.meta.url));

/** Every exported document of operations.ts, printed, by export name. */
export async function operationTexts() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cbt-operations-'));
  try {
    const file = path.join(dir, 'operations.mjs');
    await build({
      entryPoints: [OPERATIONS],
      bundle: true,
      platform: 'node',
      format: 'esm',
      outfile: file,
      logLevel: 'error',
    });
    const module = await import(pathToFileURL(file).href);
    return Object.fromEntries(
      Object.entries(module)
        .filter(([, v]) => v && typeof v === 'object' && v.kind === 'Document')
        .map(([name, doc]) => [name, print(doc)]),
    );
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
