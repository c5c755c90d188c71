// The page in Chromium: the built page served against an exam server, opened in a context of its
// own (storage, cache and cookies as a fresh browser's) of the file's headless Chromium, and the
// sign-in form filled in as a student does.
import type { Browser, BrowserContext, Page } from 'playwright-core';
// @ts-expect-error -- plain JavaScript, also used by the page-weight script
import { CHROMIUM_ARGS as ARGS, launchChromium as launch } from './chromium.mjs';
import type { Credentials } from './demo';
import { servePage } from './page';

/** The flags every Chromium of the tests starts with. */
export const CHROMIUM_ARGS: readonly string[] = ARGS;
/** Debian's Chromium, headless, with CHROMIUM_ARGS. */
export const launchChromium: () => Promise<Browser> = launch;

let fileBrowser: Promise<Browser> | undefined;

/**
 * The file's Chromium, launched on first use and shared by every page and console the file opens,
 * each in a context of its own. Vitest gives each test file a module graph of its own, so files
 * never share one; `setUpJourney` closes it after the file's tests (`closeFileChromium`). One that
 * crashed is launched again on the next use.
 */
export function fileChromium(): Promise<Browser> {
  if (!fileBrowser) {
    const launched = launchChromium();
    const forget = () => {
      if (fileBrowser === launched) fileBrowser = undefined;
    };
    launched.then((browser) => browser.on('disconnected', forget), forget);
    fileBrowser = launched;
  }
  return fileBrowser;
}

/** Closes the file's Chromium, if one was launched. */
export async function closeFileChromium(): Promise<void> {
  const launched = fileBrowser;
  fileBrowser = undefined;
  const browser = await launched?.catch(() => undefined);
  await browser?.close().catch(() => undefined);
}

export interface OpenApp {
  browser: Browser;
  context: BrowserContext;
  page: Page;
  /** The page's own origin, e.g. http://127.0.0.1:40123. */
  url: string;
  /** Console errors and uncaught page errors seen so far. */
  errors: string[];
  close(): Promise<void>;
}

export interface OpenAppOptions {
  /** Where the page opens (default "/"). */
  path?: string;
  viewport?: { width: number; height: number };
}

/** Opens the built page, pointed at `server`, in a new context of the file's Chromium. */
export async function openApp(server: { url: string }, opts: OpenAppOptions = {}): Promise<OpenApp> {
  const site = await servePage(server.url);
  let context: BrowserContext | undefined;
  try {
    const browser = await fileChromium();
    context = await browser.newContext({ viewport: opts.viewport ?? { width: 1366, height: 768 } });
    const page = await context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    await page.goto(site.url + (opts.path ?? '/'));
    const opened = context;
    return {
      browser,
      context,
      page,
      url: site.url,
      errors,
      async close() {
        await opened.close().catch(() => undefined);
        await site.close();
      },
    };
  } catch (error) {
    await context?.close().catch(() => undefined);
    await site.close();
    throw error;
  }
}

/** Signs in through the sign-in form and waits for the dashboard. */
export async function signIn(page: Page, who: Credentials): Promise<void> {
  if (!/\/$/.test(new URL(page.url()).pathname)) await page.goto(new URL('/', page.url()).toString());
  await page.getByPlaceholder('Student Id').fill(who.studentId);
  await page.getByPlaceholder('Password').fill(who.password);
  await page.getByRole('button', { name: 'Login', exact: true }).click();
  await page.waitForURL('**/dashboard', { timeout: 15_000 });
}

/**
 * Closes the exam guide with "Skip" (it opens after the sign-in of a student who has not seen it,
 * and of every exam-code candidate), waiting for it to come; with `ifShownWithinMs`, only if it
 * comes that soon (for a student who may have dismissed it in an earlier test of the file).
 */
export async function skipGuide(page: Page, { ifShownWithinMs }: { ifShownWithinMs?: number } = {}): Promise<void> {
  const guide = page.locator('.exam-guide');
  try {
    await guide.waitFor({ timeout: ifShownWithinMs ?? 15_000 });
  } catch (error) {
    if (ifShownWithinMs !== undefined) return; // a student who has dismissed it before
    throw error;
  }
  await guide.getByRole('button', { name: 'Skip', exact: true }).click();
  await guide.waitFor({ state: 'detached' });
}
