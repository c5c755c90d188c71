// The built page for journeys: dist-e2e/ (built once per run) served with a chosen exam server's
// address in place of the placeholders compiled into it.
import fs from 'node:fs';
import path from 'node:path';
// @ts-expect-error -- plain JavaScript, also run by node from scripts/test-e2e.sh
import { buildE2EPage, E2E_DIST, PLACEHOLDERS } from './buildPage.mjs';
// @ts-expect-error -- plain JavaScript, also used by the page-weight script
import { readBuild as read, serveFiles as serve } from './staticServer.mjs';

export interface ServedPage {
  url: string;
  close(): Promise<void>;
}

/** Every file of a built page by URL path, source maps left out; scripts and HTML pass through `rewrite`. */
export const readBuild: (root: string, rewrite?: (text: string) => string) => Map<string, Buffer> = read;
/** Serves files held in memory on a free loopback port; a path not held gets /index.html, or 404 without one. */
export const serveFiles: (files: Map<string, Buffer | string>) => Promise<ServedPage> = serve;

let buildChecked = false;
/** Builds dist-e2e/ when it is missing (scripts/test-e2e.sh builds it once per run). */
export function ensureE2EPage(): string {
  if (!buildChecked) {
    if (!fs.existsSync(path.join(E2E_DIST, 'index.html'))) buildE2EPage();
    buildChecked = true;
  }
  return E2E_DIST;
}

/** Serves dist-e2e with every placeholder address replaced by `serverUrl`. */
export async function servePage(serverUrl: string): Promise<ServedPage> {
  const root = ensureE2EPage();
  const placeholders = Object.values(PLACEHOLDERS as Record<string, string>);
  const files = readBuild(root, (text) =>
    placeholders.reduce((out, placeholder) => out.split(placeholder).join(serverUrl), text),
  );
  if (!files.has('/index.html'))
    throw new Error(`${root} holds no index.html: rebuild with node e2e/harness/buildPage.mjs`);
  return serveFiles(files);
}
