// A whole paper from the keyboard alone: Tab, Shift+Tab, the arrow keys, Space and Enter (and
// typing where text is asked for), never the mouse. A walk-up candidate redeems the exam code,
// reads the briefing, answers objective, true/false, written and formula questions, flags one,
// moves with the grid and with Next/Previous, hands in through the warning and reads the result.
// Every control reached shows a focus ring, and every answer reaches the exam server.
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { DEMO, eventually, setAutoAdvance, setUpJourney, STORAGE_KEYS, storedRecord, storedText } from '../harness';

const journey = setUpJourney();
beforeAll(async () => {
  await journey.server.admin.patchExamSettings(DEMO.exams.entrance.id, { timing: { minBriefingWaitSecs: 1 } });
});

interface Focused {
  tag: string;
  name: string;
  editable: boolean;
  ring: boolean;
  /** The element and its outline, for the failure message. */
  looks: string;
}

/** The focused element: its tag, a name as a student would read it, and whether a ring shows. */
const focused = (page: Page): Promise<Focused> =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return { tag: 'body', name: '', editable: false, ring: false, looks: '' };
    const input = el as HTMLInputElement;
    const name =
      el.getAttribute('aria-label') ??
      (input.labels?.[0]?.textContent || input.placeholder || el.textContent || '').trim();
    const style = getComputedStyle(el);
    const outline = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
    const ring = outline || style.boxShadow !== 'none';
    const looks = `${el.className} outline ${style.outline} focus-visible ${el.matches(':focus-visible')}`;
    return { tag: el.tagName.toLowerCase(), name, editable: el.isContentEditable, ring, looks };
  });

/**
 * Presses Tab (or Shift+Tab) until the focus is on the element `wanted` describes, and checks the
 * focus ring there. Fails with the road taken when it is not reached within `most` presses.
 */
async function tabTo(page: Page, wanted: (f: Focused) => boolean, what: string, key = 'Tab', most = 60) {
  const road: string[] = [];
  for (let i = 0; i < most; i += 1) {
    await page.keyboard.press(key);
    const now = await focused(page);
    road.push(`${now.tag}:${now.name.slice(0, 30)}`);
    if (wanted(now)) {
      expect(now.ring, `a focus ring on ${what} (${now.looks})`).toBe(true);
      return;
    }
  }
  throw new Error(`${what} not reached with ${key}; went through ${road.join(' > ')}`);
}

const named = (name: string, tag?: string) => (f: Focused) => f.name === name && (!tag || f.tag === tag);
const question = (page: Page, n: number) => page.getByText(`Question ${n}`, { exact: true }).waitFor();

describe('a candidate who uses only the keyboard', () => {
  it('sits the entrance paper from the code to the result, and every answer reaches the server', async () => {
    const app = await journey.openApp();
    const { page } = app;
    await page.getByPlaceholder('Student Id').waitFor();

    // The exam-code form.
    await tabTo(page, named('I have an exam code instead'), 'the switch to the code form');
    await page.keyboard.press('Enter');
    await page.getByPlaceholder('Exam Code').waitFor();
    await tabTo(page, named('Exam Code', 'input'), 'the code field', 'Shift+Tab');
    await page.keyboard.type(DEMO.examCode);
    await page.keyboard.press('Tab');
    await page.keyboard.type('Amaka');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Obi');
    await tabTo(page, named('Continue', 'button'), 'Continue');
    await page.keyboard.press('Enter');
    await page.waitForURL('**/briefing', { timeout: 15_000 });
    // Moving on after an answer off, as in the other journeys: the keys alone decide where the
    // candidate is on the paper, however long each press takes on a loaded machine.
    await setAutoAdvance(journey.server, (await storedText(page, STORAGE_KEYS.token))!, false);

    // A walk-up candidate is shown the exam guide over the briefing after every sign-in; it holds
    // the focus until it is skipped, from the keyboard too.
    await page.locator('.exam-guide').waitFor({ timeout: 15_000 });
    await tabTo(page, named('Skip', 'button'), "the guide's Skip");
    await page.keyboard.press('Enter');
    await page.locator('.exam-guide').waitFor({ state: 'detached' });

    // The briefing: the rules ticked with Space, then Begin.
    await page.locator('.briefing-begin').waitFor({ timeout: 20_000 });
    await tabTo(page, (f) => f.tag === 'input' && /rules|read|understand/i.test(f.name), 'the rules box');
    await page.keyboard.press('Space');
    await expect.poll(() => page.locator('.briefing-begin').textContent(), { timeout: 15_000 }).toBe('Begin Exam');
    await tabTo(page, named('Begin Exam', 'button'), 'Begin Exam');
    await page.keyboard.press('Enter');
    await page.waitForURL('**/exam', { timeout: 15_000 });
    await question(page, 1);
    const sessionId: string = (await storedRecord(page, STORAGE_KEYS.exam)).sessionId;

    // Question 1 (32, 42, 43, 52): into the options, the arrow picks the second.
    await tabTo(page, (f) => f.tag === 'input' && f.name === '32', 'the first option');
    await page.keyboard.press('ArrowDown');
    await tabTo(page, named('Next', 'button'), 'Next');
    await page.keyboard.press('Enter');
    await question(page, 2);

    // Question 2 (18, 24, 32, 64): going back into the options lands on the last; the arrow
    // picks the one before it. Then the question is flagged.
    await tabTo(page, (f) => f.tag === 'input' && f.name === '64', 'the last option', 'Shift+Tab');
    await page.keyboard.press('ArrowUp');
    await tabTo(page, named('Flag this question', 'button'), 'the flag toggle', 'Shift+Tab');
    await page.keyboard.press('Enter');
    // The comment field takes the focus as the panel opens.
    await expect.poll(async () => (await focused(page)).tag).toBe('textarea');
    await page.keyboard.type('Two options look alike');
    await tabTo(page, named('Submit flag', 'button'), 'Submit flag');
    await page.keyboard.press('Enter');
    await page.getByText('Thanks — this question has been flagged for your teacher to review.').waitFor();

    // The grid to question 3 (true or false): back into the options on False, the arrow to True.
    await tabTo(page, named('Quantitative Reasoning question 3', 'button'), 'grid button 3');
    await page.keyboard.press('Enter');
    await question(page, 3);
    // Backwards into a group with nothing chosen, Chromium mostly lands on the last option (False),
    // now and then on the first; either way the keys choose True.
    await tabTo(page, (f) => f.tag === 'input' && ['True', 'False'].includes(f.name), 'the options', 'Shift+Tab');
    await page.keyboard.press((await focused(page)).name === 'False' ? 'ArrowUp' : 'Space');

    // Previous shows question 2 with its answer kept; Next twice to the next section.
    await tabTo(page, named('Previous', 'button'), 'Previous');
    await page.keyboard.press('Enter');
    await question(page, 2);
    expect(await page.getByRole('radio', { name: '32', exact: true }).isChecked()).toBe(true);
    await tabTo(page, named('Next', 'button'), 'Next');
    await page.keyboard.press('Enter');
    await question(page, 3);
    await page.keyboard.press('Enter');
    await page.getByText('Choose the word closest in meaning to').waitFor();

    // Verbal reasoning 1 (sad, glad, angry, tired), then the written answer with a formula.
    await tabTo(page, (f) => f.tag === 'input' && f.name === 'tired', 'the last option', 'Shift+Tab');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    await tabTo(page, named('Next', 'button'), 'Next');
    await page.keyboard.press('Enter');
    await question(page, 2);
    await tabTo(page, (f) => f.editable, 'the answer editor', 'Shift+Tab');
    await page.keyboard.type('I like sums such as $$x^2$$ and books.');

    // The hand-in: the warning takes the focus on its Submit; Enter hands in.
    await tabTo(page, named('Submit', 'button'), 'the hand-in button');
    await page.keyboard.press('Enter');
    await page.locator('.exam-covers .message-card').waitFor();
    await expect.poll(async () => (await focused(page)).name).toBe('Submit');
    expect((await focused(page)).ring).toBe(true);
    await page.keyboard.press('Enter');
    await page.waitForURL('**/result', { timeout: 20_000 });
    await page.getByText('You have successfully completed your exam. This is how you performed.').waitFor();

    // Every answer, and the flag, reached the server.
    await eventually(async () => {
      const { status, answers } = await journey.server.admin.answers(sessionId);
      expect(status).toBe('SUBMITTED');
      expect(answers).toMatchObject({ 'q-cee-1': '42', 'q-cee-2': '32', 'q-cee-3': 'True', 'q-cee-4': 'glad' });
      expect(answers['q-cee-5']).toContain('I like sums such as');
      expect(answers['q-cee-5']).toMatch(/data-latex="x\^2"/);
    });
    const flags = (await journey.server.admin.flags()) as { question_id: string; comment: string }[];
    expect(flags.map((f) => [f.question_id, f.comment])).toContainEqual(['q-cee-2', 'Two options look alike']);
  });
});
