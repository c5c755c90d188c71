// Sitting a paper on the exam screen against the reference exam server: answers reach the
// server through the saves, survive a reload, and the hand-in asks before it sends.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO, openApp, startExamServer, type ExamServer, type OpenApp } from '../harness';
import { eventually, openExamScreen, prepareExam, serverAnswers } from './examSession';

let server: ExamServer;
let app: OpenApp | null = null;

beforeAll(async () => {
  server = await startExamServer();
});
afterAll(async () => {
  await app?.close();
  await server?.stop();
});

describe('sitting the objective paper, one question at a time', () => {
  it('saves every answer, keeps them through a reload, and hands in after both warnings', async () => {
    const prepared = await prepareExam(server, {
      ...DEMO.students.tunde,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
    });
    app = await openApp(server);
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

    const paperIds = prepared.questions[0].sections;
    const q = (c: number, i: number) => paperIds[c].questions[i].id as string;
    await eventually(async () => {
      const { answers } = await serverAnswers(server, prepared.sessionId);
      expect(answers[q(0, 0)]).toBe('4');
      expect(answers[q(0, 1)]).toBe('<p>7/8</p>');
      expect(answers[q(1, 0)]).toBe('True');
    });

    await page.reload();
    await page.locator('.exam').waitFor();
    // Back at the first answerable question, with every answer in place.
    await expect(page.getByRole('radio', { name: '4', exact: true }).isChecked()).resolves.toBe(true);
    await expect(page.locator('.question-grid-button-answered').count()).resolves.toBe(3);

    await page.locator('.exam-sidebar-submit').click();
    // The screen's own status dialog (with the hand-in handlers) is drawn after the layer group's copy.
    const dialog = page.locator('.message-card').last();
    const total = prepared.questions.reduce((n: number, p: any) => n + p.sections.reduce((m: number, s: any) => m + s.questions.length, 0), 0);
    await expect(dialog.textContent()).resolves.toContain(`You still have ${total - 3} unanswered questions. Submit anyway?`);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect(page.locator('.message-card').count()).resolves.toBe(0);

    // Answer everything else through the grid.
    const buttons = page.locator('.question-grid-button:not(.question-grid-button-answered)');
    while ((await buttons.count()) > 0) {
      await buttons.first().click();
      await page.locator('.question-view .radio-input-button').first().check();
    }
    await page.locator('.exam-sidebar-submit').click();
    await expect(dialog.textContent()).resolves.toContain('You still have time left. Would you like to revise before submitting?');
    await dialog.getByRole('button', { name: 'Submit' }).click();
    await page.waitForURL('**/result', { timeout: 20_000 });

    const session = await serverAnswers(server, prepared.sessionId);
    expect(session.status).toBe('SUBMITTED');
    expect(Object.values(session.answers).every((a) => typeof a === 'string' && a !== '')).toBe(true);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('result') ?? 'null'));
    expect(stored.grades.length).toBeGreaterThan(0);
  });
});
