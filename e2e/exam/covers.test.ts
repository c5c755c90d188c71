// Covers are covers, from the keyboard: with the pause overlay, the status dialog, the time's-up
// overlay or a hand-in on its way in front of a written answer, Tab, Space, Enter and typing
// change nothing, and no request carries what was typed. The focus moves into the cover and
// comes back to the answer when it lifts.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { eventually, expectAccessible, screenshot, setUpJourney, storedAnswers } from '../harness';
import { startWriting, type WritingOptions } from './writingKit';

// A fresh exam server for each test: each sits the one attempt the paper allows.
const journey = setUpJourney({ server: false });
const BEHIND = 'zzz'; // typed behind a cover: must never land anywhere

/** A student at the theory paper, the first written answer typed ("abc") and saved; every
 *  request from then on that carries what is typed behind a cover is kept in `carried`. */
async function writing(extra: WritingOptions = {}) {
  await journey.startServer();
  const w = await startWriting(journey, { typed: 'abc', ...extra });
  const carried: string[] = [];
  w.page.on('request', (request) => {
    if ((request.postData() ?? '').includes(BEHIND)) carried.push(`${request.method()} ${request.url()}`);
  });
  return { ...w, carried };
}

/** Where the focus is: the cover's class it sits in, or a description of the element. */
const focusIn = (page: Page, selector: string) =>
  page.evaluate((sel) => Boolean(document.activeElement?.closest(sel)), selector);

/** Every key a student might press behind a cover; `activate` adds Space and Enter. */
async function pressEverything(page: Page, activate: boolean) {
  for (const key of ['Tab', 'Tab', 'Shift+Tab', 'ArrowRight', 'ArrowLeft', 'Backspace']) await page.keyboard.press(key);
  if (activate) {
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
  }
  await page.keyboard.type(BEHIND);
}

/** Nothing typed behind the cover landed: not on screen, not stored, not sent. */
async function nothingChanged(w: Awaited<ReturnType<typeof writing>>) {
  expect(await w.editor.textContent()).toBe('abc');
  const stored = (await storedAnswers<any[]>(w.page))!;
  expect(JSON.stringify(stored)).not.toContain(BEHIND);
  expect(await w.saved()).not.toContain(BEHIND);
  expect(w.carried).toEqual([]);
}

/** The focus is back in the answer: typing goes on where it stopped. */
async function typingGoesOn(w: Awaited<ReturnType<typeof writing>>) {
  await eventually(async () => expect(await focusIn(w.page, '.ProseMirror')).toBe(true), 5000);
  await w.page.keyboard.type('d');
  expect(await w.editor.textContent()).toBe('abcd');
}

describe('behind a cover, from the keyboard', () => {
  it('the pause overlay: nothing changes; the focus comes back to the answer after the resume', async () => {
    const w = await writing();
    await journey.server.admin.pause(w.prepared.sessionId);
    const card = w.page.locator('.exam-covers .pause-overlay-card');
    await card.waitFor();
    await eventually(async () => expect(await focusIn(w.page, '.exam-covers .pause-overlay-card')).toBe(true), 5000);
    await pressEverything(w.page, true);
    await screenshot(w.page, 'covers', 'paused');
    await expectAccessible(w.page, 'the pause overlay');
    await nothingChanged(w);
    await journey.server.admin.resume(w.prepared.sessionId);
    await card.waitFor({ state: 'detached' });
    await typingGoesOn(w);
  });

  it('the status dialog: its buttons take the keys, the paper none; Cancel hands the focus back', async () => {
    const w = await writing();
    const submit = w.page.locator('.exam-sidebar-submit');
    await submit.focus();
    await w.page.keyboard.press('Enter'); // unanswered questions: the warning
    const card = w.page.locator('.exam-covers .message-card');
    await card.waitFor();
    expect(await focusIn(w.page, '.exam-covers .message-card .message-primary')).toBe(true);
    await expectAccessible(w.page, 'the hand-in warning');
    // Space or Enter here would press the dialog's own buttons; the paper takes no key.
    await pressEverything(w.page, false);
    await nothingChanged(w);
    await card.getByRole('button', { name: 'Cancel' }).focus();
    await w.page.keyboard.press('Enter');
    await card.waitFor({ state: 'detached' });
    expect(await w.page.evaluate(() => document.activeElement?.className)).toBe('exam-sidebar-submit');
  });

  it("the time's-up overlay: nothing changes; added time hands the answer back", async () => {
    const w = await writing({ timeAllowed: 20, typeSettings: { submission: { autoSubmitOnTimeUp: false } } });
    const overlay = w.page.getByRole('alertdialog', { name: "Time's up" });
    await overlay.waitFor({ timeout: 30_000 });
    expect(await focusIn(w.page, '.time-up-overlay-submit')).toBe(true);
    await expectAccessible(w.page, "the time's-up overlay");
    await pressEverything(w.page, false);
    await nothingChanged(w);
    await journey.server.admin.extend(w.prepared.sessionId, 120);
    await overlay.waitFor({ state: 'detached' });
    await typingGoesOn(w);
  });

  it('a hand-in on its way: nothing changes, and the hand-in carries the answer as it was', async () => {
    const w = await writing();
    await journey.server.admin.delay(8000, 'submitResponse', 1);
    await w.page.locator('.exam-sidebar-submit').click();
    await w.page.locator('.exam-covers .message-card .message-primary').click(); // "Submit" anyway
    await w.page.locator('.notification-loading').waitFor();
    await eventually(async () => expect(await focusIn(w.page, '.notification-loading')).toBe(true), 3000);
    await expectAccessible(w.page, 'the hand-in on its way');
    await pressEverything(w.page, true);
    await nothingChanged(w);
    await w.page.waitForURL('**/result', { timeout: 20_000 });
    const row = await journey.server.admin.answers(w.prepared.sessionId);
    expect(row.status).toBe('SUBMITTED');
    expect(row.answers[w.questionId]).toBe('<p>abc</p>');
    expect(w.carried).toEqual([]);
  });
});
