// Builds the test-only editor page once per run, serves it on loopback and opens it in Chromium.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import type { Browser, Page } from 'playwright-core';
import { readBuild, serveFiles } from '../harness';

const here = fileURLToPath(new URL('.', import.meta.url));

/** Generous limits for building the page on a busy machine. */
export const BUILD_TIMEOUT_MS = 240_000;
export const JOURNEY_TIMEOUT_MS = 60_000;

export interface EditorSite {
  url: string;
  stop: () => Promise<void>;
}

/** Builds the harness into a temporary folder and serves it on 127.0.0.1. */
export async function startEditorSite(): Promise<EditorSite> {
  const outDir = mkdtempSync(join(tmpdir(), 'editor-harness-'));
  await build({ configFile: join(here, 'vite.config.ts'), build: { outDir } });
  const site = await serveFiles(readBuild(outDir));
  return {
    url: `${site.url}/harness.html`,
    stop: async () => {
      await site.close();
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

/** Opens the editor page with an optional starting value; requests beyond loopback are refused. */
export async function openEditor(browser: Browser, site: EditorSite, value?: string, max?: number): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  const page = await context.newPage();
  await page.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.abort());
  const params = new URLSearchParams();
  if (value) params.set('value', value);
  if (max !== undefined) params.set('max', String(max));
  const query = params.size ? `?${params}` : '';
  await page.goto(`${site.url}${query}`);
  await page.locator('.rich-editor-prose').waitFor();
  return page;
}

/** The editor's current HTML as last reported through onChange (or the empty text). */
export async function lastReported(page: Page): Promise<string> {
  return page.evaluate(() => {
    const { changes } = (window as unknown as { harness: { changes: string[] } }).harness;
    return changes[changes.length - 1] ?? '';
  });
}

/** Fires a paste on the editing surface carrying the given clipboard parts, as the browser would. */
export async function pasteInto(
  page: Page,
  parts: { html?: string; text?: string; imageFiles?: number },
): Promise<void> {
  await page.evaluate(({ html, text, imageFiles }) => {
    const data = new DataTransfer();
    if (html !== undefined) data.setData('text/html', html);
    if (text !== undefined) data.setData('text/plain', text);
    for (let i = 0; i < (imageFiles ?? 0); i += 1) {
      data.items.add(new File([new Uint8Array([137, 80, 78, 71])], `shot${i}.png`, { type: 'image/png' }));
    }
    const target = document.querySelector('.rich-editor-prose');
    target?.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, parts);
}
