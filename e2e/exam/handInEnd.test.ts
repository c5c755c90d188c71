// The end of a paper: a hand-in the server refuses, and time running out with and without
// automatic hand-in.
import { describe, expect, it } from 'vitest';
import { DEMO, eventually, openExamScreen, prepareExam, screenshot, setUpJourney } from '../harness';

const journey = setUpJourney();

describe('a refused hand-in', () => {
  it("shows the server's own message and starts no countdown", async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.tunde,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
      timeAllowed: 3600,
    });
    const app = await journey.openApp();
    const { page } = app;
    await page.clock.install();
    await openExamScreen(page, app.url, prepared);
    await journey.server.admin.failPermanently(
      'submitResponse',
      'FORBIDDEN',
      'Submissions for this exam are closed',
      1,
    );
    await journey.server.admin.delay(2_000, 'submitResponse', 1);

    await page.locator('.exam-sidebar-submit').click();
    const dialog = page.locator('.message-card').last();
    await dialog.getByRole('button', { name: 'Submit' }).click();
    // While it is on its way the paper cannot be touched and the countdown holds.
    await page.getByText('Submitting your response…').waitFor();
    expect(await page.locator('main.exam-main').evaluate((main) => main.closest('[inert]') !== null)).toBe(true);
    await screenshot(page, 'exam', 'handing-in');
    await eventually(async () => expect(await dialog.textContent()).toContain('Submissions for this exam are closed'));
    expect(await dialog.textContent()).not.toContain('Retrying');
    await page.clock.runFor(70_000);
    expect(await dialog.textContent()).toContain('Submissions for this exam are closed');
    expect((await journey.server.admin.answers(prepared.sessionId)).status).toBe('ACTIVE');
  });
});

describe('time running out', () => {
  it('hands the paper in by itself when automatic hand-in is on', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.grace,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.theory,
      timeAllowed: 25,
    });
    const app = await journey.openApp();
    const { page } = app;
    await page.clock.install();
    await openExamScreen(page, app.url, prepared);
    await page.locator('.question-view .ProseMirror').first().click();
    await page.keyboard.type('last words');
    await page.clock.runFor(30_000);
    await page.waitForURL('**/result', { timeout: 20_000 });
    const session = await journey.server.admin.answers(prepared.sessionId);
    expect(session.status).toBe('SUBMITTED');
    expect(session.answers['q-tm-1']).toContain('last words');
  });

  it('without automatic hand-in saves, covers the paper, and hands in from the overlay', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.ada,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
      timeAllowed: 25,
      typeSettings: { submission: { autoSubmitOnTimeUp: false } },
    });
    const app = await journey.openApp();
    const { page } = app;
    await page.clock.install();
    await openExamScreen(page, app.url, prepared);
    await page.getByRole('radio', { name: '4', exact: true }).check();
    await page.clock.runFor(30_000);

    const overlay = page.getByRole('alertdialog', { name: "Time's up" });
    await overlay.waitFor();
    await screenshot(page, 'exam', 'time-up-overlay');
    const firstId = prepared.questions[0].sections[0].questions[0].id;
    await eventually(async () =>
      expect((await journey.server.admin.answers(prepared.sessionId)).answers[firstId]).toBe('4'),
    );
    await page.clock.runFor(60_000);
    expect((await journey.server.admin.answers(prepared.sessionId)).status).toBe('ACTIVE'); // it waits for the student

    await overlay.getByRole('button', { name: 'Submit' }).click();
    await page.waitForURL('**/result', { timeout: 20_000 });
    expect((await journey.server.admin.answers(prepared.sessionId)).status).toBe('SUBMITTED');
  });
});
