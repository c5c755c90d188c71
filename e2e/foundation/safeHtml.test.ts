import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../harness';
import { serveLayersPage } from './layersPage';

let server: { url: string; close: () => Promise<void> };
let browser: Browser;
let page: Page;

beforeAll(async () => {
  server = await serveLayersPage();
  browser = await launchChromium();
  page = await browser.newPage();
  await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  await page.goto(server.url);
  await page.waitForFunction(() => 'layers' in window);
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

type LayersWindow = { layers: { question: (html: string) => void }; __xss?: number };

/** Shows `html` as the question, as a screen would. */
async function showQuestion(html: string) {
  await page.evaluate((text) => {
    (window as unknown as LayersWindow).__xss = undefined;
    (window as unknown as LayersWindow).layers.question(text);
  }, html);
}

describe('question HTML in Chromium', () => {
  it.each([
    ['img onerror', '<img src="/nothing.png" onerror="window.__xss = 1">'],
    ['script', '<script>window.__xss = 1</script><p>text</p>'],
    ['svg onload', '<svg><animate onbegin="window.__xss = 1" attributeName="x" dur="1s"></animate></svg>'],
    ['escaped img', '&lt;img src=&quot;/nothing.png&quot; onerror=&quot;window.__xss = 1&quot;&gt;'],
    ['iframe srcdoc', '<iframe srcdoc="&lt;script&gt;parent.__xss = 1&lt;/script&gt;"></iframe>'],
    ['autofocus onfocus', '<input autofocus onfocus="window.__xss = 1">'],
    ['javascript link', '<a id="bad" href="javascript:window.__xss = 1">go</a>'],
    [
      'formula marker with script',
      '<span data-type="inline-math" data-latex="\\href{javascript:window.__xss=1}{x}"></span>',
    ],
  ])('%s never runs', async (_label, html) => {
    await showQuestion(html);
    await page
      .locator('.text.question a')
      .first()
      .click({ timeout: 500 })
      .catch(() => undefined);
    await page.waitForTimeout(500);
    expect(await page.evaluate(() => (window as unknown as LayersWindow).__xss)).toBeUndefined();
    expect(await page.locator('.text.question script, .text.question iframe').count()).toBe(0);
  });

  it("draws formulas in KaTeX's own fonts, and invalid LaTeX in place", async () => {
    await showQuestion(
      '<p><span data-type="inline-math" data-latex="\\sqrt{x^2+1}"></span></p><div data-type="block-math" data-latex="\\frac{1}{"></div>',
    );
    await page.locator('.katex').first().waitFor();
    await page.evaluate(() => document.fonts.ready);
    const loadedFaces = await page.evaluate(() =>
      [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, '')),
    );
    expect(loadedFaces).toContain('KaTeX_Main');
    expect(await page.locator('[data-type="block-math"] .katex-error').count()).toBe(1);
  });
});
