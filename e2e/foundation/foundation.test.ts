import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, afterEach, describe, expect, it } from 'vitest';
import { servePage } from '../harness/index';
import { launchChromium } from './browser';

const SHOTS = resolve(import.meta.dirname, '../../test-results/foundation');
const STUDENT = { id: 'st1', studentId: 'ST-001', firstName: 'Ada', lastName: 'Obi', school: { name: 'Demo' } };

let server: { url: string; close: () => Promise<void> };
let browser: Browser;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  // No exam server: the page's server address is a closed loopback port.
  server = await servePage('http://127.0.0.1:9');
  browser = await launchChromium();
  mkdirSync(SHOTS, { recursive: true });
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

/** Opens the page once on its origin and stores what a signed-in student has. */
async function seedStorage(values: Record<string, string>) {
  await page.goto(`${server.url}/robots.txt`);
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, values);
}

const path = () => new URL(page.url()).pathname;

describe('crash screen', () => {
  it('replaces the whole window when a screen fails to draw, and Reload brings the route back', async () => {
    await seedStorage({ token: 'tok', student: JSON.stringify(STUDENT), responses: '[[["kept"]]]' });
    const consoleLines: string[] = [];
    page.on('console', (message) => consoleLines.push(message.text()));
    // The dashboard's code cannot be fetched: drawing its route throws.
    await page.route(/\/static\/js\/Dashboard\.[^/]+\.chunk\.js$/, (route) => route.abort());

    await page.goto(`${server.url}/dashboard`);
    const heading = page.getByRole('heading', { name: 'Something went wrong' });
    await heading.waitFor();

    expect(consoleLines.some((line) => line.startsWith('CBT crash caught by ErrorBoundary:'))).toBe(true);
    const layout = await page.evaluate(() => {
      const panel = document.querySelector('.error-boundary')!.getBoundingClientRect();
      return {
        panel: [panel.x, panel.y, panel.width, panel.height],
        window: [innerWidth, innerHeight],
        rootChildren: document.getElementById('root')!.children.length,
        layers: ['message', 'notification', 'overlay'].map((id) => document.getElementById(id)!.innerHTML),
        background: getComputedStyle(document.querySelector('.error-boundary')!).backgroundColor,
        stored: localStorage.getItem('responses'),
      };
    });
    expect(layout.panel).toEqual([0, 0, ...layout.window]);
    expect(layout.rootChildren).toBe(1);
    expect(layout.layers).toEqual(['', '', '']);
    expect(layout.background).toBe('rgb(13, 35, 28)');
    expect(layout.stored).toBe('[[["kept"]]]');
    await page.screenshot({ path: `${SHOTS}/crash-screen.png` });

    await page.unroute(/\/static\/js\/Dashboard\.[^/]+\.chunk\.js$/);
    await Promise.all([page.waitForEvent('load'), page.getByRole('button', { name: 'Reload' }).click()]);
    await expect.poll(() => page.locator('.error-boundary').count()).toBe(0);
    expect(path()).toBe('/dashboard');
  });
});

describe('web fonts', () => {
  it('a font service that never answers does not hold up the sign-in screen, which shows the fall-back fonts', async () => {
    let asked = false;
    await page.route(/fonts\.googleapis\.com/, () => {
      asked = true; // never answered
    });
    await page.goto(`${server.url}/`, { waitUntil: 'commit' });
    await expect
      .poll(() => page.locator('#root').evaluate((root) => root.children.length), { timeout: 10_000 })
      .toBeGreaterThan(0);
    expect(asked).toBe(true);
    await expect
      .poll(() => page.evaluate(() => performance.getEntriesByType('paint').map((entry) => entry.name)), {
        timeout: 10_000,
      })
      .toContain('first-contentful-paint');
    expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toMatch(
      /^"?DM Sans"?, .*sans-serif$/,
    );
  });
});

describe('routes in a real browser', () => {
  it('a reload on a guarded route comes back to the same route with the stored state', async () => {
    const exam = JSON.stringify({ name: 'Mathematics', time: 1200, initialTime: 3600 });
    await seedStorage({ token: 'tok', student: JSON.stringify(STUDENT), exam, time: '1200' });
    await page.goto(`${server.url}/dashboard`);
    await page.waitForLoadState('load');
    expect(path()).toBe('/dashboard');

    await page.reload();
    await page.waitForLoadState('load');
    // The dashboard draws the stored student again, without a new sign-in.
    await page.getByText('Ada Obi').first().waitFor();
    expect(path()).toBe('/dashboard');
    expect(await page.evaluate(() => [localStorage.getItem('token'), localStorage.getItem('exam')])).toEqual([
      'tok',
      exam,
    ]);
  });

  it.each([
    ['/foo', 'nothing', {}],
    ['/my-results/a/b', 'a signed-in student', { token: 'tok', student: JSON.stringify(STUDENT) }],
    ['/settings', 'a student but no token', { student: JSON.stringify(STUDENT) }],
    ['/dashboard', 'an empty token', { token: '', student: JSON.stringify(STUDENT) }],
  ])('%s with %s stored lands on / in place of the refused entry', async (start, _label, stored) => {
    await seedStorage(stored as Record<string, string>);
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
    await seedStorage({ token: 'tok', student: JSON.stringify(STUDENT), exam });
    await page.goto(`${server.url}${start}`);
    await expect.poll(path).toBe('/dashboard');
  });
});
