// Debian's Chromium with the harness's flags: headless, no sandbox, loopback only.
import { chromium, type Browser } from 'playwright-core';
import { CHROMIUM_ARGS } from '../harness/index';

export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
}
