// The whole road of a student, as a student walks it: the sign-in form, the dashboard, the
// briefing's wait, the exam screen and its hand-in, the result; and a walk-up candidate with an
// exam code who loses the window mid-paper and comes back with the same code. Every step is
// photographed at 1366x768 (E2E_SHOTS_DIR) and every console error or failed request fails the
// journey unless it is one the journey causes on purpose; every photographed step also passes the
// accessibility check.
import type { BrowserContext, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import {
  DEMO,
  eventually,
  EXAM_KEYS,
  expectAccessible,
  screenshot,
  setUpJourney,
  skipGuide,
  STORAGE_KEYS,
  storedKeys,
  storedRecord,
} from '../harness';

// A short briefing wait (the seed's is 10 s) so the journey really waits, but briefly.
const journey = setUpJourney({ server: { internalExamSettings: { timing: { minBriefingWaitSecs: 3 } } } });
beforeAll(async () => {
  await journey.server.admin.patchExamSettings(DEMO.exams.entrance.id, { timing: { minBriefingWaitSecs: 3 } });
});

/** Console errors, page errors and failed requests of every page of a context. */
function watchTrouble(context: BrowserContext): string[] {
  const trouble: string[] = [];
  const watch = (page: Page) => {
    page.on('console', (m) => {
      if (m.type() === 'error') trouble.push(`console: ${m.text()} (${m.location().url})`);
    });
    page.on('pageerror', (e) => trouble.push(`page error: ${String(e)}`));
    page.on('requestfailed', (r) => {
      const why = r.failure()?.errorText ?? '';
      // Requests cut short by the page itself leaving (a closed tab, a navigation) are not faults.
      if (why === 'net::ERR_ABORTED') return;
      trouble.push(`request failed: ${r.method()} ${r.url()} ${why}`);
    });
  };
  context.pages().forEach(watch);
  context.on('page', watch);
  return trouble;
}

/** Photographs the step and runs the accessibility check on it. */
async function shoot(page: Page, name: string) {
  await screenshot(page, 'journey', name);
  await expectAccessible(page, name);
}
const answersOnServer = (sessionId: string) => journey.server.admin.answers(sessionId);

/** Reads the briefing's wait, ticks the box, and begins once the button allows it. */
async function waitOutBriefing(page: Page, shot: string) {
  const begin = page.locator('.briefing-begin');
  await begin.waitFor({ timeout: 20_000 });
  await shoot(page, shot);
  await page.getByRole('checkbox').check();
  await expect.poll(() => begin.textContent(), { timeout: 15_000 }).toBe('Begin Exam');
  await begin.click();
  await page.getByText('Get ready…').waitFor();
  await page.waitForURL('**/exam', { timeout: 10_000 });
  await page.locator('.exam').waitFor();
}

describe('a student of the school', () => {
  it('signs in, chooses the objective paper, sits it and sees the result', async () => {
    const who = DEMO.students.tunde;
    const app = await journey.openApp();
    const { page } = app;
    const trouble = watchTrouble(app.context);
    await page.goto(app.url + '/'); // again, now that every request is watched

    // Sign-in through the form.
    await page.getByPlaceholder('Student Id').waitFor();
    await shoot(page, '01-sign-in');
    await page.getByPlaceholder('Student Id').fill(who.studentId);
    await page.getByPlaceholder('Password').fill(who.password);
    await page.getByRole('button', { name: 'Login', exact: true }).click();
    await page.waitForURL('**/dashboard', { timeout: 15_000 });

    // The dashboard: the school's exam, then a paper type.
    await page.getByRole('heading', { name: 'Second Term Examination 2026' }).waitFor();
    await page.getByText('Mathematics - Paper 1').first().waitFor();
    await shoot(page, '02-dashboard');
    await page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: 'Objective Paper' });
    await page.getByRole('button', { name: 'Start Test' }).click();
    await page.waitForURL('**/briefing', { timeout: 10_000 });

    await waitOutBriefing(page, '03-briefing');
    const sessionId: string = (await storedRecord(page, STORAGE_KEYS.exam)).sessionId;
    expect((await answersOnServer(sessionId)).status).toBe('ACTIVE');
    await shoot(page, '04-exam');

    // The briefing laid the paper out in the session's own shuffled order: read which question
    // sits where from the stored paper.
    const paper = (await storedRecord<any[]>(page, STORAGE_KEYS.questions))!;
    const first = paper[0].sections[0].questions[0];
    const trueFalse = paper[0].sections[1].questions[0];

    // An objective answer, a move to the next question and to another section, a true/false answer.
    await page.getByText('Question 1', { exact: true }).waitFor();
    const option = page.locator('.question-view .radio-input-button').first();
    await option.check();
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await page.getByText('Question 2', { exact: true }).waitFor();
    expect(paper[0].sections[1].name).toMatch(/^section b$/i);
    await page.getByRole('button', { name: 'Section B', exact: true }).click();
    await page.getByRole('radio', { name: 'True', exact: true }).check();
    await shoot(page, '05-answered');
    let firstAnswer = '';
    await eventually(async () => {
      const { answers } = await answersOnServer(sessionId);
      expect(first.options).toContain(answers[first.id]);
      expect(answers[trueFalse.id]).toBe('True');
      firstAnswer = answers[first.id]!;
    });
    // The answer saved is the option the student ticked (the first one shown).
    expect(firstAnswer).toBe(first.options[0]);

    // The hand-in: the warning counts what is left unanswered. The student first steps back to
    // the paper, then hands in anyway.
    const total = paper.reduce(
      (n, p) => n + p.sections.reduce((m: number, sec: any) => m + sec.questions.length, 0),
      0,
    );
    const warning = `You still have ${total - 2} unanswered questions. Submit anyway?`;
    await page.locator('.exam-sidebar-submit').click();
    const dialog = page.locator('.message-card').last();
    await expect.poll(() => dialog.textContent()).toContain(warning);
    await shoot(page, '06-submit-warning');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => page.locator('.message-card').count()).toBe(0);
    expect((await answersOnServer(sessionId)).status).toBe('ACTIVE');
    await page.locator('.exam-sidebar-submit').click();
    await expect.poll(() => dialog.textContent()).toContain(warning);
    await dialog.getByRole('button', { name: 'Submit' }).click();
    await page.waitForURL('**/result', { timeout: 20_000 });
    await page.getByText('You have successfully completed your exam. This is how you performed.').waitFor();
    await shoot(page, '07-result');

    const handedIn = await answersOnServer(sessionId);
    expect(handedIn.status).toBe('SUBMITTED');
    expect(handedIn.answers).toMatchObject({ [first.id]: firstAnswer, [trueFalse.id]: 'True' });

    // The road ends with signing out: back at the form, nothing of the exam left behind.
    await page.getByRole('button', { name: 'Logout' }).click();
    await page.getByPlaceholder('Student Id').waitFor();
    expect(new URL(page.url()).pathname).toBe('/');
    const examKeys: string[] = [STORAGE_KEYS.token, STORAGE_KEYS.student, ...EXAM_KEYS];
    expect((await storedKeys(page)).filter((k) => examKeys.includes(k))).toEqual([]);
    expect(trouble).toEqual([]);
  });
});

describe('a walk-up candidate with an exam code', () => {
  it('redeems the code, answers, loses the window and resumes with the same code and names', async () => {
    const candidate = { code: DEMO.examCode, firstName: 'Zainab', lastName: 'Danjuma' };
    const app = await journey.openApp();
    const trouble = watchTrouble(app.context);
    let page = app.page;
    await page.goto(app.url + '/');

    const redeem = async (resuming: boolean, shot: string) => {
      await page.getByRole('button', { name: 'I have an exam code instead' }).click();
      await page.getByPlaceholder('Exam Code').fill(candidate.code);
      await page.getByPlaceholder('First Name').fill(candidate.firstName);
      await page.getByPlaceholder('Last Name').fill(candidate.lastName);
      if (resuming) await page.getByRole('checkbox').check();
      await shoot(page, shot);
      await page.getByRole('button', { name: resuming ? 'Resume Exam' : 'Continue', exact: true }).click();
      await page.waitForURL('**/briefing', { timeout: 15_000 });
      await skipGuide(page); // shown to a candidate after every sign-in
    };

    await page.getByPlaceholder('Student Id').waitFor();
    await redeem(false, '11-code-form');
    await waitOutBriefing(page, '12-code-briefing');
    const sessionId: string = (await storedRecord(page, STORAGE_KEYS.exam)).sessionId;
    await shoot(page, '13-code-exam');

    const paper = (await storedRecord<any[]>(page, STORAGE_KEYS.questions))!;
    const first = paper[0].sections[0].questions[0];
    const verbal = paper[0].sections[1];
    const writtenAt = verbal.questions.findIndex((q: any) => q.questionType === 'SHORT_ANSWER');
    const written = verbal.questions[writtenAt];
    expect(writtenAt).toBeGreaterThanOrEqual(0);
    const openWritten = async () => {
      await page.getByRole('button', { name: 'Verbal Reasoning', exact: true }).click();
      for (let i = 0; i < writtenAt; i++) await page.getByRole('button', { name: 'Next', exact: true }).click();
      await page.getByText(`Question ${writtenAt + 1}`, { exact: true }).waitFor();
      return page.locator('.question-view .ProseMirror').first();
    };

    // An objective answer, then the written one in the rich editor.
    await page.locator('.question-view .radio-input-button').first().check();
    const editor = await openWritten();
    await editor.click();
    await page.keyboard.type('I would like to learn science here.');
    await shoot(page, '14-code-written');
    await eventually(async () => {
      const { answers } = await answersOnServer(sessionId);
      expect(answers[first.id]).toBe(first.options[0]);
      expect(answers[written.id]).toContain('I would like to learn science here.');
    });

    // The window goes away mid-paper; a fresh one (nothing in local storage) comes back.
    await page.close({ runBeforeUnload: true });
    const context = await app.browser.newContext({ viewport: { width: 1366, height: 768 } });
    const more = watchTrouble(context);
    page = await context.newPage();
    await page.goto(app.url + '/');
    await page.getByPlaceholder('Student Id').waitFor();
    await redeem(true, '15-code-resume-form');
    await page.locator('.briefing-begin').waitFor({ timeout: 20_000 });
    const resumed = {
      exam: await storedRecord(page, STORAGE_KEYS.exam),
      responses: (await storedRecord(page, STORAGE_KEYS.responses)).flat(2),
    };
    expect(resumed.exam.sessionId).toBe(sessionId);
    await waitOutBriefing(page, '16-code-resume-briefing');

    // Both answers are back on their questions, in the same order as before.
    expect(resumed.responses.find((r: any) => r.id === first.id)?.answer).toBe(first.options[0]);
    await expect.poll(() => page.locator('.question-view .radio-input-button').first().isChecked()).toBe(true);
    await expect.poll(async () => (await openWritten()).innerText()).toContain('I would like to learn science here.');
    await shoot(page, '17-code-restored');

    // The hand-in; this exam holds its results back, so the result screen only confirms.
    await page.locator('.exam-sidebar-submit').click();
    const dialog = page.locator('.message-card').last();
    await expect.poll(() => dialog.textContent()).toMatch(/You still have \d+ unanswered questions\. Submit anyway\?/);
    await dialog.getByRole('button', { name: 'Submit' }).click();
    await page.waitForURL('**/result', { timeout: 20_000 });
    // The code holder's exam record carries no grading settings, so scores count as shown;
    // the server holds this exam's percentages back, and the table says so.
    await page.getByText('You have successfully completed your exam. This is how you performed.').waitFor();
    await page.getByText('Results will be released by your school administrator.', { exact: false }).waitFor();
    await shoot(page, '18-code-result');
    const handedIn = await answersOnServer(sessionId);
    expect(handedIn.status).toBe('SUBMITTED');
    expect(handedIn.answers[first.id]).toBe(first.options[0]);
    expect(handedIn.answers[written.id]).toContain('I would like to learn science here.');
    await context.close();

    expect([...trouble, ...more]).toEqual([]);
  });
});
