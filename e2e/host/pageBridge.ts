// Calls the host from inside its page with the page's own bridge module, bundled, so a test
// reaches the host exactly as the page does.
import path from 'node:path';
import { build } from 'esbuild';
import type { Session, WebDriver } from './webdriver';

const ROOT = path.resolve(__dirname, '../..');

export interface CallOutcome {
  ok: boolean;
  value?: unknown;
  error?: string;
}

let bundled: Promise<string> | undefined;

export function bridgeBundle(): Promise<string> {
  bundled ??= build({
    entryPoints: [path.join(ROOT, 'src/host/bridge.ts')],
    bundle: true,
    format: 'iife',
    globalName: '__hostBridge',
    write: false,
    target: 'es2020',
    footer: { js: 'window.__hostBridge = __hostBridge;' },
  }).then((out) => out.outputFiles[0].text);
  return bundled;
}

/** Calls `command` from the page of `session` and reports the answer or the error. */
export async function callHost(
  driver: WebDriver,
  session: Session,
  command: string,
  args: Record<string, unknown> = {},
): Promise<CallOutcome> {
  return driver.runAsync<CallOutcome>(
    session,
    `const done = arguments[arguments.length - 1];
     if (!window.__hostBridge) (0, eval)(arguments[0]);
     window.__hostBridge.invoke(arguments[1], arguments[2]).then(
       (value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error.message) }));`,
    await bridgeBundle(),
    command,
    args,
  );
}
