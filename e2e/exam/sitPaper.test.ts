// Sitting a paper on the exam screen against the reference exam server: answers reach the
// server through the saves, survive a reload, and the hand-in asks before it sends.
import { describe, expect, it } from 'vitest';
import {
  DEMO,
  eventually,
  expectAccessible,
  openExamScreen,
  prepareExam,
  screenshot,
  setUpJourney,
  STORAGE_KEYS,
  storedRecord,
} from '../harness';

const journey = setUpJourney();

describe('sitting the objective paper, one question at a time', () => {
  it('saves every answer, keeps them through a reload, and hands in after both warnings', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.tunde,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
    });
    const app = await journey.openApp();
    const { page } = app;
    await openExamScreen(page, app.url, prepared);

    await expect(page.getByText('Question 1', { exact: true }).isVisible()).resolves.toBe(true);
    await page.getByRole('radio', { name: '4', exact: true }).check();
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await page.getByRole('radio', { name: '7/8' }).check();
    // Arrow keys move only when no field or option has the focus.
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('ArrowRight');
    await expect(page.getByText('Question 3', { exact: true }).isVisible()).resolves.toBe(true);
    await page.getByRole('button', { name: 'Section B', exact: true }).click();
    await page.getByRole('radio', { name: 'True', exact: true }).check();
    await screenshot(page, 'exam', 'one-at-a-time');
    await expectAccessible(page, 'the exam, one question at a time');

    const paperIds = prepared.questions[0].sections;
    const q = (c: number, i: number) => paperIds[c].questions[i].id as string;
    await eventually(async () => {
      const { answers } = await journey.server.admin.answers(prepared.sessionId);
      expect(answers[q(0, 0)]).toBe('4');
      expect(answers[q(0, 1)]).toBe('<p>7/8</p>');
      expect(answers[q(1, 0)]).toBe('True');
    });

    await page.reload();
    await page.locator('.exam').waitFor();
    // Back at the first answerable question, with every answer in place.
    await expect(page.getByRole('radio', { name: '4', exact: true }).isChecked()).resolves.toBe(true);
    await expect(page.locator('.question-grid-button-answered').count()).resolves.toBe(3);
    // The browser's Back stays on the exam screen.
    await page.goBack();
    expect(new URL(page.url()).pathname).toBe('/exam');
    await expect(page.locator('.exam').count()).resolves.toBe(1);

    await page.locator('.exam-sidebar-submit').click();
    // The screen's own status dialog (with the hand-in handlers) is drawn after the layer group's copy.
    const dialog = page.locator('.message-card').last();
    const total = prepared.questions.reduce(
      (n: number, p: any) => n + p.sections.reduce((m: number, s: any) => m + s.questions.length, 0),
      0,
    );
    await expect(dialog.textContent()).resolves.toContain(
      `You still have ${total - 3} unanswered questions. Submit anyway?`,
    );
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect(page.locator('.message-card').count()).resolves.toBe(0);

    // Answer everything else through the grid.
    const buttons = page.locator('.question-grid-button:not(.question-grid-button-answered)');
    while ((await buttons.count()) > 0) {
      await buttons.first().click();
      await page.locator('.question-view .radio-input-button').first().check();
    }
    await page.setViewportSize({ width: 640, height: 900 });
    await screenshot(page, 'exam', 'one-at-a-time-640');
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.locator('.exam-sidebar-submit').click();
    await expect(dialog.textContent()).resolves.toContain(
      'You still have time left. Would you like to revise before submitting?',
    );
    await dialog.getByRole('button', { name: 'Submit' }).click();
    await page.waitForURL('**/result', { timeout: 20_000 });

    const session = await journey.server.admin.answers(prepared.sessionId);
    expect(session.status).toBe('SUBMITTED');
    expect(Object.values(session.answers).every((a) => typeof a === 'string' && a !== '')).toBe(true);
    const stored = await storedRecord(page, STORAGE_KEYS.result);
    expect(stored.grades.length).toBeGreaterThan(0);
  });
});

describe('sitting the theory paper, a whole section at a time', () => {
  it('saves written and formula answers, counts electives, and hands in from the warning', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.grace,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.theory,
    });
    const app = await journey.openApp();
    const { page } = app;
    await openExamScreen(page, app.url, prepared);

    const editors = page.locator('.question-view .ProseMirror');
    await editors.first().click();
    await page.keyboard.type('Answer: $$(x-2)(x-3)$$');
    await page.getByRole('button', { name: 'Next section' }).click();
    await expect(
      page
        .getByText('This section has 4 elective questions — you only need to answer 2; your best 2 scores will count.')
        .isVisible(),
    ).resolves.toBe(true);
    await expect(page.locator('.question-area-item').count()).resolves.toBe(4);
    await editors.nth(1).click();
    await page.keyboard.type('x = 3 and y = 2');
    // Answering in whole-section mode makes the question the current one in the grid.
    await expect(page.locator('.question-grid-button-current').textContent()).resolves.toBe('2');
    await screenshot(page, 'exam', 'theory-electives');
    await expectAccessible(page, 'the exam, a whole section at a time, with the answer editors');
    // The maths dialog over the paper, closed again with Escape.
    await page.getByRole('button', { name: 'Square root, power, fraction…' }).first().click();
    const maths = page.getByRole('dialog', { name: 'Insert maths' });
    await maths.waitFor();
    await expectAccessible(page, 'the maths dialog');
    await page.keyboard.press('Escape');
    await maths.waitFor({ state: 'detached' });

    await eventually(async () => {
      const { answers } = await journey.server.admin.answers(prepared.sessionId);
      expect(answers['q-tm-1']).toMatch(/data-latex="\(x-2\)\(x-3\)"/);
      expect(answers['q-tm-1']).toContain('Answer:');
      expect(answers['q-tm-3']).toContain('x = 3 and y = 2');
      // An editor that was shown but never typed in leaves its question unanswered.
      expect(answers['q-tm-2']).toBeNull();
    });

    await page.locator('.exam-sidebar-submit').click();
    const dialog = page.locator('.message-card').last();
    // The essay, and one more elective.
    await expect(dialog.textContent()).resolves.toContain('You still have 2 unanswered questions. Submit anyway?');
    await dialog.getByRole('button', { name: 'Submit' }).click();
    await page.waitForURL('**/result', { timeout: 20_000 });
    expect((await journey.server.admin.answers(prepared.sessionId)).status).toBe('SUBMITTED');
  });
});

describe('closing the window with an unsaved answer', () => {
  it('sends the answer on the way out', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.ada,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
    });
    const app = await journey.openApp();
    await openExamScreen(app.page, app.url, prepared);
    await app.page.getByRole('radio', { name: '8', exact: true }).check();
    await app.page.close({ runBeforeUnload: true }); // well before the 4 s debounce
    const firstId = prepared.questions[0].sections[0].questions[0].id;
    await eventually(async () =>
      expect((await journey.server.admin.answers(prepared.sessionId)).answers[firstId]).toBe('8'),
    );
  });
});
