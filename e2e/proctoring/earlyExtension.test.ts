// Extra time granted early is added exactly once: right after Begin, before the exam screen has
// heard anything of its session, and while the page reloads.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import {
  DEMO,
  eventually,
  noticeText,
  openExamScreen,
  prepareExam,
  setUpJourney,
  signIn,
  STORAGE_KEYS,
  storedRecord,
} from '../harness';
import { timeText, watchRoomJoins } from './liveKit';

const journey = setUpJourney({ server: { internalExamSettings: { timing: { minBriefingWaitSecs: 0 } } } });
const EXTRA = 300;

/** The countdown's "h:m:ss" in seconds. */
async function secondsLeft(page: Page): Promise<number> {
  const [h, m, s] = String(await timeText(page))
    .split(':')
    .map(Number);
  return h * 3600 + m * 60 + s;
}

/** An answer, and its save (which the server announces on the live channel) taken. */
async function answerAndSave(page: Page, sessionId: string, nth: number) {
  const option = page.locator('.question-view .radio-input-button').nth(nth);
  await option.check();
  const value = await option.inputValue();
  await eventually(
    async () => expect(Object.values((await journey.server.admin.answers(sessionId)).answers)).toContain(value),
    15_000,
  );
}

describe('extra time granted early', () => {
  it('right after Begin, before the exam screen heard of its session: added once', async () => {
    const who = DEMO.students.tunde;
    await journey.server.admin.patchExamType(DEMO.exams.internal.types.objective, { timeAllowed: 3600 });
    const app = await journey.openApp();
    const { page } = app;
    await signIn(page, who);
    await page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: 'Objective Paper' });
    await page.getByRole('button', { name: 'Start Test' }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
    await page.getByRole('checkbox').check();
    const sessionId: string = (await storedRecord(page, STORAGE_KEYS.exam)).sessionId;
    await page.getByRole('button', { name: 'Begin Exam' }).click();
    await page.getByText('Get ready…').waitFor();
    await journey.server.admin.extend(sessionId, EXTRA); // during the countdown
    await page.waitForURL('**/exam', { timeout: 10_000 });
    await page.locator('.question-view .radio-input-button').first().waitFor();
    // On a loaded machine the grant's own announcement may reach the screen before this look:
    // then it is already in, once.
    const first = await secondsLeft(page);
    expect(first <= 3600 || (first > 3600 + EXTRA - 30 && first <= 3600 + EXTRA), `${first} s left`).toBe(true);

    // Otherwise the next thing the screen hears of its session (its own save, announced) carries it.
    if (first <= 3600) await answerAndSave(page, sessionId, 0);
    await eventually(async () => expect(await secondsLeft(page)).toBeGreaterThan(3600 + EXTRA - 30), 10_000);
    expect(await secondsLeft(page)).toBeLessThanOrEqual(3600 + EXTRA);
    expect(await noticeText(page)).toContain('The invigilator has extended your exam time.');
    expect((await storedRecord(page, STORAGE_KEYS.exam)).extraTimeSecs).toBe(EXTRA);
    // Heard again (another save, announced): nothing more is added.
    const after = await secondsLeft(page);
    await answerAndSave(page, sessionId, 1);
    expect(await secondsLeft(page)).toBeLessThanOrEqual(after);
  });

  it('while the page reloads: added once', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.grace,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
      timeAllowed: 3600,
    });
    const app = await journey.openApp();
    const { page } = app;
    const room = watchRoomJoins(page);
    await openExamScreen(page, app.url, prepared);
    await room.next(0);
    const before = await secondsLeft(page);

    // The page off the live channel (as while it reloads) when the time is granted, then reloaded.
    const joined = room.joins;
    await journey.server.admin.blockLive(60_000);
    try {
      await journey.server.admin.dropLiveConnections();
      await journey.server.admin.extend(prepared.sessionId, EXTRA);
      await page.reload();
      await page.locator('.exam').waitFor();
    } finally {
      await journey.server.admin.blockLive(0);
    }
    await room.next(joined);
    // Heard by the catch-up or live, whichever came first: the stored time gets the grant once.
    await answerAndSave(page, prepared.sessionId, 0);
    await eventually(async () => expect(await secondsLeft(page)).toBeGreaterThan(before + EXTRA - 30), 10_000);
    const after = await secondsLeft(page);
    expect(after).toBeLessThanOrEqual(before + EXTRA);
    await answerAndSave(page, prepared.sessionId, 1);
    expect(await secondsLeft(page)).toBeLessThanOrEqual(after);
    const stored = (await storedRecord(page, STORAGE_KEYS.exam))!;
    expect(stored.initialTime - prepared.exam.initialTime).toBe(EXTRA);
  });
});
