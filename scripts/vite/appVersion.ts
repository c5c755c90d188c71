// The project's version has one home, package.json's "version". The page build compiles it in
// as __APP_VERSION__ (read in src/config.ts).
import { readFileSync } from 'node:fs';

export function appVersion(): Record<string, string> {
  const pkg = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')) as { version: string };
  return { __APP_VERSION__: JSON.stringify(pkg.version) };
}
