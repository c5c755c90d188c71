// Resuming keeps the newer copy of the answers. A page killed a second after an answer, with its
// saves cut off, comes back with the answer on screen and sends it; but a student who carried on
// at another computer meanwhile gets that computer's newer answers back here, not this one's.
// A killed page is played by crashing its renderer: no unload handler, no keep-alive save, and
// the profile's local storage stays, as after a power cut (e2e/host plays the real one).
import type { BrowserContext, Page } from 'playwright-core';
import { expect, it } from 'vitest';
import { DEMO, eventually, openExamScreen, prepareExam, setUpJourney, signIn, skipGuide } from '../harness';

const journey = setUpJourney({ server: { internalExamSettings: { timing: { minBriefingWaitSecs: 0 } } } });
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const OPTION = '.question-view .radio-input-button';

async function startPaper(who: typeof DEMO.students.tunde) {
  const prepared = await prepareExam(journey.server, {
    ...who,
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.objective,
    timeAllowed: 3600,
  });
  const app = await journey.openApp();
  await openExamScreen(app.page, app.url, prepared);
  const [questionId, options] = await app.page.evaluate((sel) => {
    const radios = [...document.querySelectorAll<HTMLInputElement>(sel)];
    return [radios[0].name.replace(/^answer-/, ''), radios.map((r) => r.value)] as const;
  }, OPTION);
  return { prepared, app, questionId, options: [...options] };
}

/** Kills the page's renderer; what it had stored stays with the browser's profile. */
async function crash(page: Page) {
  const cdp = await page.context().newCDPSession(page);
  const crashed = new Promise((resolve) => page.once('crash', resolve));
  void cdp.send('Page.crash').catch(() => undefined);
  await crashed;
}

/** A fresh window of the same profile: sign in, resume the objective paper, begin. */
async function resume(context: BrowserContext, origin: string, who: typeof DEMO.students.tunde, guide = false) {
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  // A student who never dismissed the exam guide sees it after the sign-in (never on the sign-in screen).
  await signIn(page, who);
  if (guide) await skipGuide(page, { ifShownWithinMs: 3000 });
  await page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: 'Objective Paper' });
  await page.getByRole('button', { name: 'Resume Test' }).click();
  await page.waitForURL('**/briefing', { timeout: 15_000 });
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Begin Exam' }).click();
  await page.waitForURL('**/exam', { timeout: 15_000 });
  await page.locator(OPTION).first().waitFor();
  return page;
}

/** Moves on with Next until the question is on screen (the briefing shuffles the paper). */
async function showQuestion(page: Page, questionId: string) {
  const question = page.locator(`input[name="answer-${questionId}"]`).first();
  for (let i = 0; i < 20 && !(await question.isVisible()); i++) {
    await page.getByRole('button', { name: 'Next', exact: true }).click();
  }
  await question.waitFor();
}

const chosen = (page: Page, questionId: string) =>
  page.evaluate(
    (id) => document.querySelector<HTMLInputElement>(`input[name="answer-${id}"]:checked`)?.value ?? null,
    questionId,
  );

it('an answer killed one second after it was given, unsaved, is on the screen again and reaches the server', async () => {
  const who = DEMO.students.tunde;
  const { prepared, app, questionId, options } = await startPaper(who);
  await journey.server.admin.failNext('saveExamSession', 1000, 'drop'); // the server out of reach
  await app.page.locator(OPTION).nth(1).check();
  await sleep(1000);
  await crash(app.page);
  expect((await journey.server.admin.answers(prepared.sessionId)).answers[questionId] ?? null).toBeNull();

  await journey.server.admin.clearFaults();
  const again = await resume(app.context, app.url, who);
  await showQuestion(again, questionId);
  expect(await chosen(again, questionId)).toBe(options[1]);
  await eventually(async () =>
    expect((await journey.server.admin.answers(prepared.sessionId)).answers[questionId]).toBe(options[1]),
  );
});

it("an answer given here, then changed at another computer later on: the other computer's answer wins", async () => {
  const who = DEMO.students.grace;
  const here = await startPaper(who);
  const { sessionId } = here.prepared;
  await journey.server.admin.failNext('saveExamSession', 1000, 'drop');
  await here.app.page.locator(OPTION).nth(0).check();
  await sleep(1000);
  await crash(here.app.page);
  await journey.server.admin.clearFaults();

  // Another computer: the server's copy (no answer), and more of the paper's time goes by there.
  const elsewhere = await journey.openApp();
  const there = await resume(elsewhere.context, elsewhere.url, who);
  await showQuestion(there, here.questionId);
  expect(await chosen(there, here.questionId)).toBeNull();
  await sleep(11_000);
  // Options are shuffled there too: choose by the option's text.
  await there.locator(`input[name="answer-${here.questionId}"][value="${here.options[2]}"]`).check();
  await eventually(async () => {
    expect((await journey.server.admin.answers(sessionId)).answers[here.questionId]).toBe(here.options[2]);
    expect((await journey.server.admin.session(sessionId)).timeUsedSecs).toBeGreaterThanOrEqual(10);
  }, 20_000);
  await elsewhere.close();

  // Back at the first computer, which still holds its own older answer.
  const back = await resume(here.app.context, here.app.url, who);
  await showQuestion(back, here.questionId);
  expect(await chosen(back, here.questionId)).toBe(here.options[2]);
  await sleep(2000);
  expect((await journey.server.admin.answers(sessionId)).answers[here.questionId]).toBe(here.options[2]);
});

/** The question on screen, going forward, then back (the paper is shuffled on each computer). */
async function goTo(page: Page, questionId: string) {
  const question = page.locator(`input[name="answer-${questionId}"]`).first();
  for (const way of ['Next', 'Previous']) {
    for (let i = 0; i < 30 && !(await question.isVisible()); i++) {
      const button = page.getByRole('button', { name: way, exact: true });
      if (!(await button.isVisible()) || !(await button.isEnabled())) break;
      await button.click();
    }
  }
  await question.waitFor();
}

/** Chooses the option by its text (options are shuffled too). */
async function choose(page: Page, questionId: string, option: string) {
  await goTo(page, questionId);
  await page.locator(`input[name="answer-${questionId}"][value="${option}"]`).check();
}

it('two computers: every answer is the newest the student gave, on whichever computer', async () => {
  const who = DEMO.students.ada;
  const admin = journey.server.admin;
  const one = await startPaper(who);
  const { sessionId } = one.prepared;
  const [a, b, c] = one.prepared.questions
    .flatMap((paper) => paper.sections.flatMap((section) => section.questions))
    .slice(0, 3)
    .map((q) => ({ id: q.id, options: (q.options ?? []) as string[] }));

  // Computer 1 cannot reach the server; the student answers A and B there, and the window goes.
  await admin.failNext('saveExamSession', 1000, 'drop');
  await choose(one.app.page, a.id, a.options[0]);
  await choose(one.app.page, b.id, b.options[0]);
  await sleep(1000);
  await crash(one.app.page);
  await admin.clearFaults();
  const before = (await admin.answers(sessionId)).answers;
  expect([before[a.id] ?? null, before[b.id] ?? null]).toEqual([null, null]);

  // Moved to computer 2, the student answers B and C there, after more of the paper's time.
  const elsewhere = await journey.openApp();
  const two = await resume(elsewhere.context, elsewhere.url, who, true);
  await sleep(3000);
  await choose(two, b.id, b.options[1]);
  await choose(two, c.id, c.options[1]);
  await eventually(async () =>
    expect((await admin.answers(sessionId)).answers).toMatchObject({ [b.id]: b.options[1], [c.id]: c.options[1] }),
  );
  await elsewhere.close();

  // Back at computer 1, which still holds A and B unsent: A from here, B and C from computer 2.
  const back = await resume(one.app.context, one.app.url, who, true);
  for (const [q, option] of [
    [a, a.options[0]],
    [b, b.options[1]],
    [c, c.options[1]],
  ] as const) {
    await goTo(back, q.id);
    expect(await chosen(back, q.id)).toBe(option);
  }
  const newest = { [a.id]: a.options[0], [b.id]: b.options[1], [c.id]: c.options[1] };
  await eventually(async () => expect((await admin.answers(sessionId)).answers).toMatchObject(newest));

  // After resuming, C changed here while the server is out of reach: once it is back, that answer wins.
  await admin.failNext('saveExamSession', 1000, 'drop');
  await choose(back, c.id, c.options[2]);
  await sleep(6000); // the save after the change fails meanwhile
  expect((await admin.answers(sessionId)).answers[c.id]).toBe(c.options[1]);
  await admin.clearFaults();
  await eventually(
    async () => expect((await admin.answers(sessionId)).answers).toMatchObject({ ...newest, [c.id]: c.options[2] }),
    20_000,
  );
}, 400_000);
