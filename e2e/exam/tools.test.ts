// The calculator and the notes pad on the exam screen: used from the keyboard, kept apart from
// the answers (keys typed into an answer, shortcuts, a full local storage), inside the window,
// and out of the way while the invigilator's pause covers the paper.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  DEMO,
  type DemoStudent,
  eventually,
  expectAccessible,
  prepareExam,
  screenshot,
  seedStorage,
  setUpJourney,
  STORAGE_KEYS,
  storageEntries,
  storedAnswers,
  storedRecord,
  storedText,
} from '../harness';
import { pauseOverlay, watchRoomJoins } from '../proctoring/liveKit';

const journey = setUpJourney();

/** The theory paper (written answers) opened for `who`, with `extra` local-storage entries. */
async function sitTheory(who: DemoStudent, extra: Record<string, string> = {}) {
  const prepared = await prepareExam(journey.server, {
    ...who,
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.theory,
    timeAllowed: 3600,
  });
  const app = await journey.openApp();
  const room = watchRoomJoins(app.page);
  await seedStorage(app.page, app.url, { ...storageEntries(prepared), ...extra });
  await app.page.goto(`${app.url}/exam`);
  await app.page.locator('.exam').waitFor();
  return { prepared, app, page: app.page, room };
}

const calculator = (page: Page) => page.getByRole('dialog', { name: 'Scientific Calculator' });
const notesPad = (page: Page) => page.getByRole('dialog', { name: 'Notes' });
const calcExpression = (page: Page) => page.getByTestId('calc-expression').textContent();
const calcResult = (page: Page) => page.getByTestId('calc-result').textContent();

/** The element's box lies inside the page's window. */
async function expectInsideWindow(page: Page, selector: string) {
  const { box, width, height } = await page.evaluate((css) => {
    const r = document.querySelector(css)!.getBoundingClientRect();
    return { box: { x: r.x, y: r.y, right: r.right, bottom: r.bottom }, width: innerWidth, height: innerHeight };
  }, selector);
  expect(box.x).toBeGreaterThanOrEqual(0);
  expect(box.y).toBeGreaterThanOrEqual(0);
  expect(box.right).toBeLessThanOrEqual(width);
  expect(box.bottom).toBeLessThanOrEqual(height);
}

/** Presses the mouse on the middle of `target`'s box and moves it by (dx, dy) before letting go. */
async function drag(page: Page, target: ReturnType<Page['locator']>, dx: number, dy: number) {
  const box = (await target.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + dx, box.y + box.height / 2 + dy, { steps: 5 });
  await page.mouse.up();
}

/** Which tool window is drawn on top where the two overlap. */
const topmostWhereTheyOverlap = (page: Page) =>
  page.evaluate(() => {
    const a = document.querySelector('.calc-window')!.getBoundingClientRect();
    const b = document.querySelector('.notes-window')!.getBoundingClientRect();
    const x = (Math.max(a.left, b.left) + Math.min(a.right, b.right)) / 2;
    const y = (Math.max(a.top, b.top) + Math.min(a.bottom, b.bottom)) / 2;
    return document.elementFromPoint(x, y)?.closest('.calc-window, .notes-window')?.classList[1] ?? null;
  });

describe('the calculator', () => {
  it('works from the keyboard alone, never takes keys meant for an answer or a shortcut, and stays inside the window', async () => {
    // A layout saved on a larger screen.
    const { page } = await sitTheory(DEMO.students.tunde, {
      [STORAGE_KEYS.calcLayout]: JSON.stringify({ x: 2400, y: 1500, width: '1900px', height: 1200 }),
    });
    expect(await storedRecord(page, STORAGE_KEYS.calcLayout)).toEqual({ x: 0, y: 0, width: 1366, height: 768 });
    await page.evaluate(() =>
      localStorage.setItem('calcLayout', JSON.stringify({ x: 2400, y: 1500, width: 300, height: 500 })),
    );
    await page.reload();
    await page.locator('.exam').waitFor();
    expect(await storedRecord(page, STORAGE_KEYS.calcLayout)).toEqual({ x: 1066, y: 268, width: 300, height: 500 });

    // Tab to the dock button and open it with Enter: the focus goes into the window.
    const dock = page.getByRole('button', { name: 'Open Calculator' });
    await dock.focus();
    await page.keyboard.press('Enter');
    await calculator(page).waitFor();
    await eventually(async () =>
      expect(await calculator(page).evaluate((el) => el === document.activeElement)).toBe(true),
    );
    await page.keyboard.type('s30');
    await page.keyboard.press('Enter');
    expect(await calcResult(page)).toBe('0.5');
    await page.keyboard.type('2p');
    await page.keyboard.press('Enter');
    expect(await calcResult(page)).toBe('6.28318530718');
    await page.keyboard.type('2+3');

    // Ctrl+C is a shortcut, not "cos(".
    await page.keyboard.press('Control+c');
    expect(await calcExpression(page)).toBe('2+3');
    // Enter on a focused button of the exam screen presses that button.
    await page.getByRole('button', { name: 'Next section' }).focus();
    await page.keyboard.press('Enter');
    await page.locator('.question-area-item').nth(3).waitFor();
    expect(await calcExpression(page)).toBe('2+3');
    expect(await calcResult(page)).toBe('');
    // Typing into an answer writes the answer.
    await page.locator('.question-view .ProseMirror').first().click();
    await page.keyboard.type('sqrt 2');
    expect(await page.locator('.question-view .ProseMirror').first().textContent()).toContain('sqrt 2');
    expect(await calcExpression(page)).toBe('2+3');
    await expectInsideWindow(page, '.calc-window');
    await screenshot(page, 'tools', 'calculator');
    await expectAccessible(page, 'the calculator');

    // A smaller window brings it back inside.
    await page.setViewportSize({ width: 1000, height: 600 });
    await eventually(async () =>
      expect(await storedRecord(page, STORAGE_KEYS.calcLayout)).toEqual({ x: 700, y: 100, width: 300, height: 500 }),
    );
    await expectInsideWindow(page, '.calc-window');

    // Closed from the keyboard: the focus goes back to the dock, the keys go back to the page.
    await calculator(page).focus();
    await page.keyboard.press('Escape');
    await calculator(page).waitFor({ state: 'detached' });
    expect(
      await page.getByRole('button', { name: 'Open Calculator' }).evaluate((el) => el === document.activeElement),
    ).toBe(true);
    expect(await storedText(page, STORAGE_KEYS.calcExpr)).toBe('2+3');
  });
});

describe('the notes pad', () => {
  it('keeps its notes through closing and a reload, and steps aside while the exam is paused', async () => {
    const { page, prepared, room } = await sitTheory(DEMO.students.ada);
    await room.next(0);
    await page.getByRole('button', { name: 'Open Notes' }).click();
    await notesPad(page).waitFor();
    // The caret is in the pad's editor at once.
    await page.keyboard.type('Working: 12 x 7 = 84');

    // Dragged by its title bar; a drag inside the editor selects text and never moves the pad.
    const start = await storedRecord(page, STORAGE_KEYS.noteLayout);
    expect(start).toEqual({ x: 866, y: 268, width: 400, height: 500 });
    await drag(page, notesPad(page).locator('.tool-window-title'), -200, -100);
    expect(await storedRecord(page, STORAGE_KEYS.noteLayout)).toEqual({ x: 666, y: 168, width: 400, height: 500 });
    await drag(page, notesPad(page).locator('.ProseMirror p'), 120, 60);
    expect(await storedRecord(page, STORAGE_KEYS.noteLayout)).toEqual({ x: 666, y: 168, width: 400, height: 500 });
    // Resized from its bottom right corner: the size is stored as the element's length texts.
    const frame = (await notesPad(page).boundingBox())!;
    await page.mouse.move(frame.x + frame.width - 2, frame.y + frame.height - 2);
    await page.mouse.down();
    await page.mouse.move(frame.x + frame.width + 38, frame.y + frame.height + 28, { steps: 5 });
    await page.mouse.up();
    expect(await storedRecord(page, STORAGE_KEYS.noteLayout)).toEqual({
      x: 666,
      y: 168,
      width: '440px',
      height: '530px',
    });
    await page.getByRole('button', { name: 'Open Calculator' }).click();
    await calculator(page).waitFor();
    await expectInsideWindow(page, '.notes-window');
    // The window opened or clicked last is drawn over the other.
    expect(await topmostWhereTheyOverlap(page)).toBe('calc-window');
    await notesPad(page)
      .locator('.tool-window-titlebar')
      .click({ position: { x: 30, y: 12 } });
    expect(await topmostWhereTheyOverlap(page)).toBe('notes-window');
    await screenshot(page, 'tools', 'notes-and-calculator');
    await expectAccessible(page, 'the notes pad and the calculator');
    expect(await storedText(page, STORAGE_KEYS.studentNotes)).toBe('<p>Working: 12 x 7 = 84</p>');

    // Paused: both windows leave, and the calculator's keys do nothing behind the cover.
    await journey.server.admin.pause(prepared.sessionId);
    await pauseOverlay(page).waitFor();
    await notesPad(page).waitFor({ state: 'detached' });
    await calculator(page).waitFor({ state: 'detached' });
    await page.keyboard.type('5');
    await journey.server.admin.resume(prepared.sessionId);
    await pauseOverlay(page).waitFor({ state: 'detached' });
    await notesPad(page).waitFor();
    expect(await calcExpression(page)).toBe('0');

    // Closed with Escape from inside the editor: the focus goes back to the dock.
    await notesPad(page).locator('.ProseMirror').click();
    await page.keyboard.press('Escape');
    await notesPad(page).waitFor({ state: 'detached' });
    expect(await page.getByRole('button', { name: 'Open Notes' }).evaluate((el) => el === document.activeElement)).toBe(
      true,
    );
    await page.reload();
    await page.locator('.exam').waitFor();
    await page.getByRole('button', { name: 'Open Notes' }).click();
    await expect(notesPad(page).locator('.ProseMirror').textContent()).resolves.toBe('Working: 12 x 7 = 84');
  });

  it('never costs an answer when local storage is full: the notes give way and the pad says so', async () => {
    const longNotes = Array.from(
      { length: 1500 },
      (_, i) => `<p>line ${i} of my rough working, kept for later</p>`,
    ).join('');
    const { page, prepared, app } = await sitTheory(DEMO.students.grace, { [STORAGE_KEYS.studentNotes]: longNotes });
    // Something else fills the rest of the storage to the last character.
    const filled = await page.evaluate(() => {
      let low = 0;
      let high = 12_000_000;
      while (low < high) {
        const mid = Math.ceil((low + high) / 2);
        try {
          localStorage.setItem('otherData', 'f'.repeat(mid));
          low = mid;
        } catch {
          high = mid - 1;
        }
      }
      localStorage.setItem('otherData', 'f'.repeat(low));
      return low;
    });
    expect(filled).toBeGreaterThan(1_000_000);

    await page.locator('.question-view .ProseMirror').first().click();
    await page.keyboard.type('x = 3');
    await eventually(async () => {
      const responses = await storedAnswers(page);
      expect(JSON.stringify(responses)).toContain('<p>x = 3</p>');
    });
    expect(await storedText(page, STORAGE_KEYS.studentNotes)).toBeNull();
    await eventually(async () =>
      expect((await journey.server.admin.answers(prepared.sessionId)).answers['q-tm-1']).toBe('<p>x = 3</p>'),
    );

    // The pad still shows the notes, and says they could not be kept.
    await page.getByRole('button', { name: 'Open Notes' }).click();
    await notesPad(page).getByRole('alert').waitFor();
    expect(await notesPad(page).getByRole('alert').textContent()).toContain('These notes could not be kept');
    expect(await notesPad(page).locator('.ProseMirror p').first().textContent()).toBe(
      'line 0 of my rough working, kept for later',
    );
    await screenshot(page, 'tools', 'notes-not-kept');
    // Writing more in the pad is refused quietly; the answers go on being stored.
    await notesPad(page).locator('.ProseMirror').click();
    await page.keyboard.type(' more');
    await page.locator('.question-view .ProseMirror').first().click();
    await page.keyboard.type(', y = 2');
    await eventually(async () => expect(JSON.stringify(await storedAnswers(page))).toContain('x = 3, y = 2'));
    expect(app.errors.filter((e) => /quota/i.test(e))).toEqual([]);
  });
});
