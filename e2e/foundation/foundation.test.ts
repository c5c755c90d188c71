import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, afterEach, describe, expect, it } from 'vitest';
import {
  launchChromium,
  screenshot,
  seedStorage,
  servePage,
  STORAGE_KEYS,
  storageEntries,
  storedText,
  type ServedPage,
} from '../harness';

const STUDENT = { id: 'st1', studentId: 'ST-001', firstName: 'Ada', lastName: 'Obi', school: { name: 'Demo' } };
const SIGNED_IN = storageEntries({ token: 'tok', student: STUDENT });

let server: ServedPage;
let browser: Browser;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  // No exam server: the page's server address is a closed loopback port.
  server = await servePage('http://127.0.0.1:9');
  browser = await launchChromium();
}, 240_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

beforeEach(async () => {
  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  page = await context.newPage();
  // Only the page's own files are served: the exam server, fonts and probes are refused.
  await page.route('**/*', (route) =>
    route.request().url().startsWith(server.url) ? route.fallback() : route.abort(),
  );
});

afterEach(async () => {
  await context?.close();
});

/** Opens the page's origin once and stores these entries in place of anything stored before. */
const store = (entries: Record<string, string>) => seedStorage(page, server.url, entries);

const path = () => new URL(page.url()).pathname;

describe('crash screen', () => {
  it('replaces the whole window when a screen fails to draw, and Reload brings the route back', async () => {
    await store({ ...SIGNED_IN, [STORAGE_KEYS.responses]: '[[["kept"]]]' });
    const consoleLines: string[] = [];
    page.on('console', (message) => consoleLines.push(message.text()));
    // The dashboard's code cannot be fetched: drawing its route throws.
    await page.route(/\/static\/js\/Dashboard\.[^/]+\.chunk\.js$/, (route) => route.abort());

    await page.goto(`${server.url}/dashboard`);
    const heading = page.getByRole('heading', { name: 'Something went wrong' });
    await heading.waitFor();

    expect(consoleLines.some((line) => line.startsWith('CBT crash caught by ErrorBoundary:'))).toBe(true);
    const layout = await page.evaluate((responsesKey) => {
      const panel = document.querySelector('.error-boundary')!.getBoundingClientRect();
      return {
        panel: [panel.x, panel.y, panel.width, panel.height],
        window: [innerWidth, innerHeight],
        rootChildren: document.getElementById('root')!.children.length,
        layers: ['message', 'notification', 'overlay'].map((id) => document.getElementById(id)!.innerHTML),
        background: getComputedStyle(document.querySelector('.error-boundary')!).backgroundColor,
        stored: localStorage.getItem(responsesKey),
      };
    }, STORAGE_KEYS.responses);
    expect(layout.panel).toEqual([0, 0, ...layout.window]);
    expect(layout.rootChildren).toBe(1);
    expect(layout.layers).toEqual(['', '', '']);
    expect(layout.background).toBe('rgb(13, 35, 28)');
    expect(layout.stored).toBe('[[["kept"]]]');
    await screenshot(page, 'foundation', 'crash-screen');

    await page.unroute(/\/static\/js\/Dashboard\.[^/]+\.chunk\.js$/);
    await Promise.all([page.waitForEvent('load'), page.getByRole('button', { name: 'Reload' }).click()]);
    await expect.poll(() => page.locator('.error-boundary').count()).toBe(0);
    expect(path()).toBe('/dashboard');
  });
});

describe('routes in a real browser', () => {
  it('a reload on a guarded route comes back to the same route with the stored state', async () => {
    const exam = { name: 'Mathematics', time: 1200, initialTime: 3600 };
    await store(storageEntries({ token: 'tok', student: STUDENT, exam, time: 1200 }));
    await page.goto(`${server.url}/dashboard`);
    await page.waitForLoadState('load');
    expect(path()).toBe('/dashboard');

    await page.reload();
    await page.waitForLoadState('load');
    // The dashboard draws the stored student again, without a new sign-in.
    await page.getByText('Ada Obi').first().waitFor();
    expect(path()).toBe('/dashboard');
    expect([await storedText(page, STORAGE_KEYS.token), await storedText(page, STORAGE_KEYS.exam)]).toEqual([
      'tok',
      JSON.stringify(exam),
    ]);
  });

  it.each([
    ['/foo', 'nothing', {}],
    ['/my-results/a/b', 'a signed-in student', SIGNED_IN],
    ['/settings', 'a student but no token', storageEntries({ student: STUDENT })],
    ['/dashboard', 'an empty token', storageEntries({ token: '', student: STUDENT })],
  ])('%s with %s stored lands on / in place of the refused entry', async (start, _label, stored) => {
    await store(stored);
    const before = await page.evaluate(() => history.length);
    await page.goto(`${server.url}${start}`);
    await expect.poll(path).toBe('/');
    // One new entry for the visit itself; the redirect replaced it rather than adding one.
    expect(await page.evaluate(() => history.length)).toBe(before + 1);
  });

  // The dashboard pushes its own address again as it draws, so only the landing is checked.
  it.each([
    ['/exam', '{}'],
    ['/briefing', 'null'],
  ])('%s with a stored exam of %s lands on /dashboard', async (start, exam) => {
    await store({ ...SIGNED_IN, [STORAGE_KEYS.exam]: exam });
    await page.goto(`${server.url}${start}`);
    await expect.poll(path).toBe('/dashboard');
  });
});
