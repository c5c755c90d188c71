// Screenshots for a person to look at, outside the repository: $E2E_SHOTS_DIR/<area>/<name>.png
// (default: zama-e2e-shots in the system's temporary folder).
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';

export const SHOTS_DIR = process.env.E2E_SHOTS_DIR ?? path.join(os.tmpdir(), 'zama-e2e-shots');

/** Saves what the page shows (the whole page when `fullPage`); returns the file's path. */
export async function screenshot(page: Page, area: string, name: string, fullPage = false): Promise<string> {
  const file = path.join(SHOTS_DIR, area, `${name}.png`);
  await page.screenshot({ path: file, fullPage });
  return file;
}
