// The exam guide after sign-in, and the settings screen, against the reference exam server.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { MY_EXAM_PREFERENCES, STUDENT_LOGIN } from '../../src/components/query/operations';
import { examPreferencesKey } from '../../src/store/storageKeys';
import {
  DEMO,
  eventually,
  expectAccessible,
  graphqlData,
  screenshot,
  setUpJourney,
  signIn,
  STORAGE_KEYS,
  storedRecord,
} from '../harness';

const journey = setUpJourney();
beforeAll(async () => {
  await journey.server.admin.patchExamSettings(DEMO.exams.entrance.id, { timing: { minBriefingWaitSecs: 0 } });
});

const guide = (page: Page) => page.getByRole('dialog', { name: 'Welcome to the CBT exam' });
const anyGuide = (page: Page) => page.locator('.exam-guide');

/** The student's record and preferences as the server holds them now. */
async function onServer(who: { studentId: string; password: string }) {
  const { token, student } = (await graphqlData(journey.server, STUDENT_LOGIN, who)).studentLogin;
  const prefs = (await graphqlData(journey.server, MY_EXAM_PREFERENCES, {}, token)).myExamPreferences;
  return { student, prefs };
}

describe('the guide', () => {
  it('opens after a first sign-in; "Try a practice exam" opens practice and it never returns', async () => {
    const ada = DEMO.students.ada;
    const app = await journey.openApp();
    const { page } = app;
    await signIn(page, ada);
    await guide(page).waitFor();
    await screenshot(page, 'guide', 'first-step');
    await expectAccessible(page, 'guide-first-step');
    for (let i = 0; i < 4; i += 1) await page.getByRole('button', { name: 'Next', exact: true }).click();
    await page.getByRole('heading', { name: 'Exam rules' }).waitFor();
    await screenshot(page, 'guide', 'last-step');
    await expectAccessible(page, 'guide-last-step');
    await page.getByRole('button', { name: 'Try a practice exam' }).click();
    // The practice entry starts the tutorial paper at once.
    await page.waitForURL('**/exam');
    expect((await storedRecord(page, STORAGE_KEYS.exam)).practiceMode).toBe(true);
    expect(await anyGuide(page).count()).toBe(0);
    await eventually(async () => expect((await onServer(ada)).student.hasSeenExamGuide).toBe(true));

    // Another computer: the record from the server says it was seen.
    const context = await app.browser.newContext({ viewport: { width: 1366, height: 768 } });
    const other = await context.newPage();
    await other.goto(app.url + '/');
    await signIn(other, ada);
    await other.getByRole('heading', { name: `Welcome back, ${ada.lastName}` }).waitFor();
    expect(await anyGuide(other).count()).toBe(0);
  });

  it('opens for an exam-code candidate after every sign-in, but never over a resumed exam', async () => {
    const app = await journey.openApp({ viewport: { width: 400, height: 760 } });
    const { page } = app;
    const redeem = async (resuming: boolean) => {
      await page.getByRole('button', { name: 'I have an exam code instead' }).click();
      await page.getByPlaceholder('Exam Code').fill(DEMO.spareExamCodes[0]);
      await page.getByPlaceholder('First Name').fill('Ngozi');
      await page.getByPlaceholder('Last Name').fill('Umeh');
      if (resuming) await page.getByRole('checkbox').check();
      await page.getByRole('button', { name: resuming ? 'Resume Exam' : 'Continue', exact: true }).click();
      await page.waitForURL('**/briefing', { timeout: 15_000 });
    };
    await redeem(false);
    await guide(page).waitFor();
    await screenshot(page, 'guide', 'candidate-narrow');
    await expectAccessible(page, 'guide-candidate-narrow');
    await page.getByRole('button', { name: 'Skip', exact: true }).click();
    await page.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Begin Exam' }).click();
    await page.waitForURL('**/exam', { timeout: 20_000 });
    await page.locator('.exam').waitFor();

    await page.reload();
    await page.locator('.exam').waitFor();
    expect(new URL(page.url()).pathname).toBe('/exam');
    expect(await anyGuide(page).count()).toBe(0);

    // Signing in again on a fresh computer: the guide again, over the briefing.
    await page.context().clearCookies();
    await page.evaluate(() => localStorage.clear());
    await page.goto(app.url + '/');
    await redeem(true);
    await guide(page).waitFor();
  });
});

describe('settings', () => {
  it('keeps a switch changed without a connection and saves it when the connection returns', async () => {
    const tunde = DEMO.students.tunde;
    const app = await journey.openApp();
    const { page, context } = app;
    await signIn(page, tunde);
    await page.getByRole('link', { name: 'Settings' }).click();
    await page.waitForURL('**/settings');
    const move = page.getByRole('switch', { name: 'Move to the next question after I choose an answer' });
    await expect.poll(() => move.getAttribute('aria-checked')).toBe('true');
    await expect.poll(() => page.getByText('Loading your settings…').count()).toBe(0);
    await screenshot(page, 'settings', 'wide');
    await expectAccessible(page, 'settings-wide');

    await context.setOffline(true);
    await move.focus();
    await page.keyboard.press('Space');
    await expect.poll(() => move.getAttribute('aria-checked')).toBe('false');
    const localCopy = await page.evaluate((key) => localStorage.getItem(key), examPreferencesKey(tunde.id));
    expect(JSON.parse(localCopy ?? 'null')).toMatchObject({ autoAdvance: false });
    expect((await onServer(tunde)).prefs.autoAdvance).toBe(true);

    await context.setOffline(false);
    await eventually(async () => expect((await onServer(tunde)).prefs.autoAdvance).toBe(false));
    expect(await move.getAttribute('aria-checked')).toBe('false');
    await page.setViewportSize({ width: 400, height: 760 });
    await screenshot(page, 'settings', 'narrow');
    await expectAccessible(page, 'settings-narrow');
  });
});
