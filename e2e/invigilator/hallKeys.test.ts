// The console's hall run from the keyboard alone: the table is a single tab stop, the arrows move
// between students, Space ticks a student and Enter reaches the row's actions.
import { afterEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  DEMO,
  eventually,
  expectAccessible,
  openConsole,
  openPaper,
  prepareExam,
  rowStatus,
  setUpJourney,
  signInConsole,
  type OpenConsole,
} from '../harness';

const journey = setUpJourney();
const EXAM = DEMO.exams.internal;
const consoles: OpenConsole[] = [];
afterEach(async () => {
  while (consoles.length > 0) await consoles.pop()!.close();
});

/** Where the focus is: the row (its student's name, or "heading"), the column heading and the control. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement;
    const cell = el.closest('th, td') as HTMLTableCellElement | null;
    if (!cell || !el.closest('#hall')) return { outside: el.id || el.tagName };
    const tr = cell.parentElement as HTMLTableRowElement;
    const headings = [...document.querySelectorAll('#hall thead th')].map((th) => th.textContent?.trim());
    return {
      row: tr.parentElement?.tagName === 'THEAD' ? 'heading' : tr.querySelector('th')?.textContent,
      column: headings[cell.cellIndex],
      control: el === cell ? 'cell' : (el.getAttribute('aria-label') ?? el.textContent),
    };
  });

/** The elements of the hall a Tab press stops at. */
const tabStops = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('#hall *')].filter((el) => el.tabIndex >= 0).map((el) => el.tagName),
  );

describe('the hall from the keyboard', () => {
  it('is one tab stop; arrows move between students, Space selects and Enter reaches the actions', async () => {
    const theory = { examId: EXAM.id, examTypeId: EXAM.types.theory, timeAllowed: 3600 };
    const ada = await prepareExam(journey.server, { ...DEMO.students.ada, ...theory });
    await prepareExam(journey.server, { ...DEMO.students.grace, ...theory });
    const opened = await openConsole(journey.server, { bypassCSP: true });
    consoles.push(opened);
    const { page } = opened;
    await signInConsole(page, journey.server.adminToken);
    await openPaper(page, 'second term examination 2026', 'theory paper');
    await eventually(async () => expect(await rowStatus(page, 'Grace Adeyemi')).toBe('Active'), 10_000);
    const names = await page.locator('#hall-rows th').allInnerTexts();
    expect(names.length).toBeGreaterThanOrEqual(2);
    expect(await tabStops(page)).toEqual(['TH']);

    // From the control before the table, one Tab enters it at the first student and one more leaves it.
    await page.getByRole('button', { name: 'Hand in all…' }).focus();
    await page.keyboard.press('Tab');
    expect(await focused(page)).toEqual({ row: names[0], column: 'Name', control: 'cell' });
    await page.keyboard.press('Tab');
    expect(await focused(page)).not.toHaveProperty('row');
    await page.keyboard.press('Shift+Tab');
    expect(await focused(page)).toEqual({ row: names[0], column: 'Name', control: 'cell' });

    // Up and down the rows (the heading row is the first), across the cells, to the ends.
    await page.keyboard.press('ArrowDown');
    expect(await focused(page)).toMatchObject({ row: names[1], column: 'Name' });
    await page.keyboard.press('Control+End');
    expect(await focused(page)).toMatchObject({ row: names.at(-1), column: 'Name' });
    await page.keyboard.press('PageUp');
    expect(await focused(page)).toMatchObject({ row: 'heading', column: 'Name' });
    await page.keyboard.press('Home');
    expect(await focused(page)).toEqual({ row: 'heading', column: '', control: 'Select every student shown' });
    await page.keyboard.press('PageDown');
    expect(await focused(page)).toMatchObject({ row: names.at(-1), control: `Select ${names.at(-1)}` });
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(await focused(page)).toEqual({ row: names[0], column: 'Student ID', control: 'cell' });
    await page.keyboard.press('End');
    expect(await focused(page)).toEqual({ row: names[0], column: 'Actions', control: 'cell' });
    // Only the cell the focus is on is a tab stop.
    expect(await tabStops(page)).toEqual(['TD']);

    // Down to Ada; Space ticks her (and again unticks her).
    for (let i = 0; i < names.length && (await focused(page)).row !== 'Ada Okafor'; i += 1) {
      await page.keyboard.press('ArrowDown');
    }
    expect(await focused(page)).toMatchObject({ row: 'Ada Okafor', column: 'Actions' });
    const adaRow = page.locator('#hall-rows tr').filter({ hasText: 'Ada Okafor' });
    await page.keyboard.press(' ');
    expect(await adaRow.getByRole('checkbox').isChecked()).toBe(true);
    expect(await adaRow.getAttribute('aria-selected')).toBe('true');
    expect(await page.locator('#selected-count').innerText()).toBe('1 selected');
    await page.keyboard.press(' ');
    expect(await adaRow.getByRole('checkbox').isChecked()).toBe(false);
    await page.keyboard.press(' ');

    // Enter goes into her actions; the arrows move between them, Enter presses one.
    await page.keyboard.press('Enter');
    expect(await focused(page)).toMatchObject({ row: 'Ada Okafor', control: 'Pause Ada Okafor' });
    await page.keyboard.press('ArrowRight');
    expect(await focused(page)).toMatchObject({ control: 'Extend Ada Okafor' });
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    await eventually(async () => expect(await rowStatus(page, 'Ada Okafor')).toBe('Paused'), 10_000);
    expect((await journey.server.admin.session(ada.sessionId)).status).toBe('PAUSED');
    expect(await focused(page)).toMatchObject({ row: 'Ada Okafor', control: 'Resume Ada Okafor' });
    await expectAccessible(page, 'the console hall, focus in the grid');

    // Escape comes back to the cell; Tab leaves the table and Shift+Tab returns to where it was.
    await page.keyboard.press('Escape');
    expect(await focused(page)).toEqual({ row: 'Ada Okafor', column: 'Actions', control: 'cell' });
    await page.keyboard.press('Tab');
    expect(await focused(page)).not.toHaveProperty('row');
    await page.keyboard.press('Shift+Tab');
    expect(await focused(page)).toEqual({ row: 'Ada Okafor', column: 'Actions', control: 'cell' });

    // A button that turns off under the focus (her paper handed in elsewhere) gives it back to its cell.
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(await focused(page)).toMatchObject({ row: 'Ada Okafor', control: 'Hand in Ada Okafor' });
    await journey.server.admin.submit(ada.sessionId);
    await eventually(async () => expect(await rowStatus(page, 'Ada Okafor')).toBe('Handed in'), 10_000);
    await eventually(
      async () => expect(await focused(page)).toEqual({ row: 'Ada Okafor', column: 'Actions', control: 'cell' }),
      5000,
    );

    // A filter that hides the focused row hands the tab stop to the first row still shown.
    await page.getByLabel('Status').selectOption('active');
    await eventually(async () => expect(await page.locator('#hall-rows tr').count()).toBeGreaterThan(0), 5000);
    await eventually(async () => expect(await tabStops(page)).toEqual(['TH']), 5000);
    expect(await page.locator('#hall-rows tr').first().locator('th').getAttribute('tabindex')).toBe('0');
    expect(opened.errors).toEqual([]);
  });
});
