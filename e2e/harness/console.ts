// The invigilator's console (/invigilate on the exam server) in a context of its own of the file's
// headless Chromium: opened, signed in with the admin token and pointed at a paper, with locators for a student's row.
import type { Browser, Page } from 'playwright-core';
import { fileChromium } from './browser';

export interface OpenConsole {
  browser: Browser;
  page: Page;
  /** Console errors and uncaught page errors seen so far. */
  errors: string[];
  close(): Promise<void>;
}

/** Opens the console page of `server` in a new context (not signed in); `bypassCSP` for axe. */
export async function openConsole(
  server: { url: string },
  opts: { viewport?: { width: number; height: number }; bypassCSP?: boolean } = {},
): Promise<OpenConsole> {
  const browser = await fileChromium();
  const context = await browser.newContext({
    viewport: opts.viewport ?? { width: 1366, height: 900 },
    acceptDownloads: true,
    // The accessibility check injects axe-core as an inline script, which the console's policy refuses.
    bypassCSP: opts.bypassCSP ?? false,
  });
  try {
    const page = await context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    await page.goto(`${server.url}/invigilate`);
    return { browser, page, errors, close: () => context.close().catch(() => undefined) };
  } catch (error) {
    await context.close().catch(() => undefined);
    throw error;
  }
}

/** Signs in through the form and waits for the choice of paper. */
export async function signInConsole(page: Page, token: string): Promise<void> {
  await page.getByLabel('Admin token').fill(token);
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.getByRole('heading', { name: 'Choose a paper' }).waitFor();
}

/** Chooses the exam and paper type by their names and waits for the live hall. */
export async function openPaper(page: Page, examName: string, paperType: string): Promise<void> {
  await page.getByLabel('Exam', { exact: true }).selectOption({ label: examName });
  await page.getByLabel('Paper type').selectOption({ label: paperType });
  await page.getByRole('button', { name: 'Open the hall' }).click();
  await page
    .getByRole('status')
    .filter({ hasText: /^Live$/ })
    .waitFor();
}

/** A student's row in the hall, by the name shown. */
export const hallRow = (page: Page, studentName: string) =>
  page.locator('#hall-rows tr').filter({ has: page.getByRole('rowheader', { name: studentName, exact: true }) });

/** The status a student's row shows ("Active", "Paused", …). */
export const rowStatus = (page: Page, studentName: string) => hallRow(page, studentName).locator('.state').innerText();

/** The cells of a student's row as text, by column heading. */
export async function rowCells(page: Page, studentName: string): Promise<Record<string, string>> {
  const headings = await page.locator('#hall thead th').allInnerTexts();
  const cells = await hallRow(page, studentName).locator('th, td').allInnerTexts();
  return Object.fromEntries(headings.map((h, i) => [h.trim(), (cells[i] ?? '').trim()]));
}
