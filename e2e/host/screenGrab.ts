// Pictures of the real window for a person to look at, taken from the X screen. WebKitWebDriver's
// own screenshot never answers while the host runs without WebKit's DMA-BUF renderer, which is
// how it runs on a machine without a GPU (such as the test machine).
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';

export const SHOTS = process.env.HOST_E2E_SHOTS ?? 'test-results/host-e2e';

/** Saves the whole X screen as SHOTS/<name>.png. */
export function grabScreen(name: string): void {
  mkdirSync(SHOTS, { recursive: true });
  execFileSync('import', ['-window', 'root', path.join(SHOTS, `${name}.png`)], { timeout: 20_000 });
}
