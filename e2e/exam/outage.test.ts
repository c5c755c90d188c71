// The exam server going away: answers wait and are all saved when it is back; a hand-in that
// keeps failing is retried after 10, 30 and 60 seconds and then left to the student.
import { describe, expect, it } from 'vitest';
import { DEMO, eventually, openExamScreen, prepareExam, setUpJourney, storedAnswers } from '../harness';

const journey = setUpJourney();

describe('when the exam server is down', () => {
  it('keeps retrying the saves and delivers every answer once it is back', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.tunde,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.objective,
    });
    const app = await journey.openApp();
    const { page } = app;
    await page.clock.install();
    await openExamScreen(page, app.url, prepared);
    const ids = prepared.questions[0].sections[0].questions.map((q: any) => q.id as string);

    await page.getByRole('radio', { name: '4', exact: true }).check();
    await page.clock.runFor(4_000);
    await eventually(async () =>
      expect((await journey.server.admin.answers(prepared.sessionId)).answers[ids[0]]).toBe('4'),
    );

    await journey.server.admin.addFault({ mode: 'http503' }); // every request fails from now on
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await page.getByRole('radio', { name: '7/8' }).check();
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await page.getByRole('radio', { name: '10 cm' }).check();
    // The debounced save and its retries after 2, 4 and 8 s all fail.
    for (const ms of [4_000, 2_000, 4_000, 8_000]) await page.clock.runFor(ms);
    const during = await journey.server.admin.answers(prepared.sessionId);
    expect(during.answers[ids[1]]).toBeNull();
    expect(during.answers[ids[2]]).toBeNull();
    // The answers are kept on the machine meanwhile.
    const local = (await storedAnswers(page))!;
    expect(local[0][0].slice(0, 3).map((r: any) => r.answer)).toEqual(['4', '<p>7/8</p>', '10 cm']);

    await journey.server.admin.clearFaults();
    await page.clock.runFor(16_000); // the next retry
    await eventually(async () => {
      const { answers } = await journey.server.admin.answers(prepared.sessionId);
      expect([answers[ids[0]], answers[ids[1]], answers[ids[2]]]).toEqual(['4', '<p>7/8</p>', '10 cm']);
    });
  });
});

describe('when handing in keeps failing', () => {
  it('retries after 10, 30 and 60 s, then asks for a manual try that goes through', async () => {
    const prepared = await prepareExam(journey.server, {
      ...DEMO.students.grace,
      examId: DEMO.exams.internal.id,
      examTypeId: DEMO.exams.internal.types.theory,
    });
    const app = await journey.openApp();
    const { page } = app;
    await page.clock.install();
    await openExamScreen(page, app.url, prepared);
    await journey.server.admin.failNext('submitResponse', 4);

    await page.locator('.question-view .ProseMirror').first().click();
    await page.keyboard.type('(x-2)(x-3)');
    await page.locator('.exam-sidebar-submit').click();
    const dialog = page.locator('.message-card').last();
    await dialog.getByRole('button', { name: 'Submit' }).click();

    for (const [seconds, wait] of [
      [10, 10_000],
      [30, 30_000],
      [60, 60_000],
    ] as const) {
      await eventually(async () =>
        expect(await dialog.textContent()).toContain(`Retrying submission in ${seconds} seconds…`),
      );
      await page.clock.runFor(wait);
    }
    await eventually(async () =>
      expect(await dialog.textContent()).toContain(
        'Please check your internet connection and try submitting manually.',
      ),
    );
    expect(await journey.server.admin.request('GET', '/faults')).toEqual([]); // all four attempts reached the server
    expect((await journey.server.admin.answers(prepared.sessionId)).status).toBe('ACTIVE');
    await page.clock.runFor(120_000);
    expect((await journey.server.admin.answers(prepared.sessionId)).status).toBe('ACTIVE'); // nothing automatic any more

    await dialog.getByRole('button', { name: /^Retry/ }).click();
    await page.waitForURL('**/result', { timeout: 20_000 });
    const session = await journey.server.admin.answers(prepared.sessionId);
    expect(session.status).toBe('SUBMITTED');
    expect(session.answers['q-tm-1']).toContain('(x-2)(x-3)');
  });
});
