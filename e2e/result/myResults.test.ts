import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import {
  dashboardRecords,
  DEMO,
  expectAccessible,
  openWithRecords,
  recordOperations,
  screenshot,
  setUpJourney,
  signIn,
} from '../harness';

// Grace's seeded history (exam-server/README.md), newest first.
const journey = setUpJourney();
const H = DEMO.history;
const grace = DEMO.students.grace;
const NO_SCORES = "Your school doesn't show scores for this exam. Ask your teacher for your result.";

const rows = (page: Page) => page.locator('.my-results-row');
const rowOf = (page: Page, title: string) => rows(page).filter({ hasText: title });

/** Signs Grace in and follows the dashboard's "My results" to the drawn list. */
async function openList(page: Page): Promise<void> {
  await signIn(page, grace);
  await page.getByRole('link', { name: 'My results' }).click();
  await page.waitForURL('**/my-results');
  await rows(page).first().waitFor();
}

/** Presses Tab (or Shift+Tab) until the focused element's text matches, and returns that text. */
async function tabTo(page: Page, text: RegExp, key = 'Tab'): Promise<string> {
  for (let i = 0; i < 40; i += 1) {
    await page.keyboard.press(key);
    const focused = await page.evaluate(() => document.activeElement?.textContent ?? '');
    if (text.test(focused)) return focused;
  }
  throw new Error(`no element matching ${text} took the focus`);
}

const focusedText = (page: Page) => page.evaluate(() => document.activeElement?.textContent ?? '');

describe('my results', () => {
  it('lists every handed-in paper with its release state, fetched from the server', async () => {
    const app = await journey.openApp();
    const { page } = app;
    const operations = recordOperations(page);
    await openList(page);
    expect(operations.names()).toContain('myExamResults');

    expect((await rows(page).allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim())).toEqual([
      expect.stringMatching(/^Mid-term Test 2026 - Objective Paper Handed in .+ · Results come out .+\. Not out yet$/),
      expect.stringMatching(
        /^Continuous Assessment 1 - Objective Paper Handed in .+ · Your school hasn't released the results yet\. Not out yet$/,
      ),
      expect.stringMatching(/^Mathematics Quiz 2025 - Objective Paper Handed in .+ Released$/),
      expect.stringMatching(/^First Term Examination 2025 - Objective Paper Handed in .+ 33\.33%$/),
      expect.stringMatching(/^Mock Examination 2025 - Objective Paper Handed in .+ 50%$/),
    ]);
    // Dates in the computer's locale, without the year.
    for (const line of await page.locator('.my-results-row-when').allInnerTexts()) {
      expect(line).toMatch(/^Handed in \S/);
      expect(line).not.toMatch(/\b20\d\d\b/);
    }
    expect(await page.getByRole('link', { name: /First Term Examination/ }).getAttribute('href')).toBe(
      `/my-results/${H.released}`,
    );
    await screenshot(page, 'my-results', 'list-1366');
    await expectAccessible(page, 'my results');
    await page.setViewportSize({ width: 390, height: 780 });
    await rows(page).first().scrollIntoViewIfNeeded();
    await screenshot(page, 'my-results', 'list-narrow');
    await rowOf(page, 'Mock Examination 2025').click();
    await page.locator('.result-table-grid').scrollIntoViewIfNeeded();
    await screenshot(page, 'my-results', 'paper-narrow');
    // The web fonts are on the internet, which journeys never reach; nothing else may fail.
    expect(app.errors.filter((e) => !e.includes('ERR_NAME_NOT_RESOLVED'))).toEqual([]);
  });

  it('opens a paper in every state, each with its written answer waiting for a teacher, and comes back', async () => {
    const { page } = await journey.openApp();
    await openList(page);
    const states: [string, () => Promise<void>][] = [
      [
        'First Term Examination 2025', // released, scores and correct answers shown
        async () => {
          await page.locator('.result-table-grid').waitFor();
          expect((await page.locator('.result-table-overall').innerText()).replace(/\s/g, '')).toBe('33%');
          expect(await page.getByText('Correct answer', { exact: true }).count()).toBeGreaterThan(0);
        },
      ],
      [
        'Mathematics Quiz 2025', // released, scores not shown
        async () => {
          await page.getByText(NO_SCORES).waitFor();
          expect(await page.locator('.result-table-grid').count()).toBe(0);
          expect(await page.getByText('Correct answer', { exact: true }).count()).toBeGreaterThan(0);
        },
      ],
      [
        'Mid-term Test 2026', // not out yet, with a release date
        async () => {
          await page.getByText(/^Results come out .+\. Check back later\.$/).waitFor();
          expect(await page.locator('.result-table-grid').count()).toBe(0);
          expect(await page.getByText('Correct answer', { exact: true }).count()).toBe(0);
        },
      ],
      [
        'Continuous Assessment 1', // not out yet, no date
        async () => {
          await page.getByText("Your school hasn't released the results yet. Check back later.").waitFor();
          expect(await page.locator('.result-table-grid').count()).toBe(0);
        },
      ],
    ];
    for (const [title, check] of states) {
      const operations = recordOperations(page);
      await rowOf(page, title).click();
      await page.getByRole('heading', { name: `${title} - Objective Paper` }).waitFor();
      expect(await page.getByText(/^Handed in \S/).innerText()).not.toMatch(/\b20\d\d\b/);
      await check();
      await page.getByRole('tab', { name: /^Waiting for teacher/ }).click();
      const cards = page.locator('article.review-card');
      expect(await cards.count()).toBe(1);
      expect(await cards.innerText()).toContain('Waiting for your teacher to mark');
      await screenshot(page, 'my-results', `paper-${title.toLowerCase().replace(/\W+/g, '-')}`);
      await expectAccessible(page, `my results: ${title}`);
      await page.getByRole('button', { name: 'All my results' }).click();
      await page.waitForURL('**/my-results');
      await rowOf(page, title).waitFor();
      // The paper and the list again, both asked of the server.
      expect(operations.names()).toEqual(['myExamResult', 'myExamResults']);
    }
  });

  it('shows none of the correct answers a paper withholds, though the exam in the store shows its own', async () => {
    const app = await journey.openApp();
    // What the dashboard stores for the running exam, whose settings show correct answers.
    const records = await dashboardRecords(journey.server, grace, {
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
    });
    expect(records.exam.settings?.grading).toMatchObject({ showScore: true, showCorrectAnswers: true });
    await openWithRecords(app.page, app.url, `/my-results/${H.answersHidden}`, records);
    const { page } = app;
    await page.locator('.result-table-grid').waitFor();
    expect((await page.locator('.result-table-overall').innerText()).replace(/\s/g, '')).toBe('50%');
    await page.locator('article.review-card').first().waitFor();
    const review = await page.locator('.result-review').innerText();
    for (const hidden of ['Correct answer', 'What a good answer covers', 'Explanation', '12 × 12 = 144']) {
      expect(review).not.toContain(hidden);
    }
    expect(await page.getByRole('tab').allInnerTexts()).toEqual([
      expect.stringMatching(/^All\s*4$/),
      expect.stringMatching(/^Not answered\s*0$/),
      expect.stringMatching(/^Waiting for teacher\s*1$/),
    ]);
    // The student's own answer is still there.
    expect(await page.locator('.review-card-tag').allInnerTexts()).toContain('Your answer');
  });

  it('says "Result not found." for a paper the server does not know', async () => {
    const { page } = await journey.openApp();
    await signIn(page, grace);
    await page.goto(new URL('/my-results/no-such-session', page.url()).toString());
    await page.getByText('Result not found.').waitFor();
    await page.getByRole('button', { name: 'All my results' }).click();
    await rows(page).first().waitFor();
  });

  it('is used from the keyboard alone: into the list, a paper, its review tabs, and back to the same row', async () => {
    const { page } = await journey.openApp();
    await signIn(page, grace);
    await page.getByRole('heading', { name: 'Second Term Examination 2026' }).waitFor();
    await tabTo(page, /^My results$/);
    await page.keyboard.press('Enter');
    await rows(page).first().waitFor();
    expect(await focusedText(page)).toBe('Back to dashboard');

    await tabTo(page, /^First Term Examination 2025/);
    await page.keyboard.press('Enter');
    await page.locator('.result-table-grid').waitFor();
    expect(new URL(page.url()).pathname).toBe(`/my-results/${H.released}`);
    expect(await focusedText(page)).toBe('All my results');
    await tabTo(page, /^Waiting for teacher/);
    await page.keyboard.press('Enter');
    expect(await page.locator('article.review-card').count()).toBe(1);
    await screenshot(page, 'my-results', 'keyboard-paper');

    await tabTo(page, /^All my results$/, 'Shift+Tab');
    await page.keyboard.press('Enter');
    await rows(page).first().waitFor();
    await expect.poll(() => focusedText(page)).toMatch(/^First Term Examination 2025/);
    await screenshot(page, 'my-results', 'keyboard-back');

    await tabTo(page, /^Back to dashboard$/, 'Shift+Tab');
    await page.keyboard.press('Enter');
    await page.waitForURL('**/dashboard');
  });

  // Last: it releases a paper for the rest of the file's server.
  it('shows a result the school released while the student was away, on return to the list', async () => {
    const { page } = await journey.openApp();
    await openList(page);
    expect(await rowOf(page, 'Continuous Assessment 1').innerText()).toContain('Not out yet');
    await rowOf(page, 'Continuous Assessment 1').click();
    await page.getByText("Your school hasn't released the results yet. Check back later.").waitFor();

    const { examId } = await journey.server.admin.session(H.manual);
    await journey.server.admin.patchExam(examId, { resultsReleased: true });

    await page.getByRole('button', { name: 'All my results' }).click();
    await expect.poll(() => rowOf(page, 'Continuous Assessment 1').innerText()).toMatch(/33\.33%$/);
    expect(await rowOf(page, 'Continuous Assessment 1').innerText()).not.toContain('Not out yet');
    await rowOf(page, 'Continuous Assessment 1').click();
    await page.locator('.result-table-grid').waitFor();
    expect(await page.getByText('Correct answer', { exact: true }).count()).toBeGreaterThan(0);
  });
});
