// Moving on after an answer on the exam screen, with the student's preference from the server.
import { expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { DEMO, expectAccessible, openExamScreen, prepareExam, screenshot, setUpJourney } from '../harness';

const journey = setUpJourney();

/** The grid's current question, as its label says ("Section A question 2"). */
const current = (page: Page) =>
  page
    .locator('.question-grid [aria-current="true"]')
    .getAttribute('aria-label')
    .then((label) => label?.replace(/, answered$/, ''));
const firstOption = (page: Page) => page.locator('.question-view .radio-input-button');
const prompt = (page: Page) =>
  page.getByRole('dialog', { name: 'Move to the next question after you choose an answer?' });

it('moves on after a first answer, not after a changed one, and asks once with the fifth move', async () => {
  const prepared = await prepareExam(journey.server, {
    ...DEMO.students.tunde,
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.objective,
    autoAdvance: true,
  });
  const app = await journey.openApp();
  const { page } = app;
  await openExamScreen(page, app.url, prepared);

  const start = await current(page);
  await firstOption(page).first().check();
  await expect.poll(() => current(page)).not.toBe(start);
  const second = await current(page);

  await page.getByRole('button', { name: 'Previous', exact: true }).click();
  await expect.poll(() => current(page)).toBe(start);
  await firstOption(page).nth(1).check(); // a changed answer
  await page.waitForTimeout(1000);
  expect(await current(page)).toBe(start);

  // Moves 2 to 5: the prompt comes with the fifth, not before.
  await page.getByRole('button', { name: 'Next', exact: true }).click();
  await expect.poll(() => current(page)).toBe(second);
  for (let move = 2; move <= 5; move += 1) {
    expect(await prompt(page).count()).toBe(0);
    const here = await current(page);
    await firstOption(page).first().check();
    await expect.poll(() => current(page)).not.toBe(here);
  }
  await prompt(page).waitFor();
  await screenshot(page, 'exam', 'auto-advance-prompt');
  await expectAccessible(page, 'auto-advance prompt');
  await page.setViewportSize({ width: 400, height: 760 });
  await screenshot(page, 'exam', 'auto-advance-prompt-narrow');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.getByRole('button', { name: 'Yes, keep it on' }).click();
  expect(await prompt(page).count()).toBe(0);

  // Not again in this exam, even after a reload.
  await page.reload();
  await page.locator('.exam').waitFor();
  // The count starts again on entering the screen: five more moves, each from an unanswered question.
  for (let move = 0; move < 5; move += 1) {
    await page.locator('.question-grid button:not(.question-grid-button-answered)').first().click();
    const at = await current(page);
    await firstOption(page).first().check();
    await expect.poll(() => current(page)).not.toBe(at);
  }
  expect(await prompt(page).count()).toBe(0);
});
