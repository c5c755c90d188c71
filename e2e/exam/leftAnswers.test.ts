// A paper handed in by the server while the app was closed, with answers this computer never got
// to send: at the next sign-in they reach the paper where the server still takes them (after the
// invigilator's hand-in, the paper is marked again with them), and where it no longer does (past
// the closing time), the server keeps them for the invigilator and the student is told which
// questions were not counted. The same for answers kept aside for the student when another
// student signed in on this computer in between, for an exam-code candidate (whose code opens the
// briefing, never the dashboard), and for a paper that is no longer the student's latest attempt.
import type { BrowserContext, Page } from 'playwright-core';
import { expect, it } from 'vitest';
import {
  DEMO,
  eventually,
  openExamScreen,
  prepareExam,
  recordNotices,
  setAutoAdvance,
  setUpJourney,
  signIn,
  skipGuide,
  storedKeys,
  storedRecord,
  storedText,
  STORAGE_KEYS,
  type DemoStudent,
} from '../harness';
import { LEFT_ANSWERS_COUNTED } from '../../src/components/student/sendLeftAnswers';
import { lateAnswersNotice } from '../../src/components/exam/logic/saveRefusal';

const journey = setUpJourney();
const OBJECTIVE = { examId: DEMO.exams.internal.id, examTypeId: DEMO.exams.internal.types.objective };
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** The next start on this computer: a new page of `app`'s browser at the sign-in screen, its notices recorded. */
async function nextStart(app: { context: BrowserContext; url: string }) {
  const page = await app.context.newPage();
  const notices = await recordNotices(page);
  await page.goto(`${app.url}/`);
  return { page, notices };
}

/** Waits until a notice holding `text` has been shown. */
async function toldOf(notices: () => Promise<string[]>, text: string) {
  await eventually(async () => expect((await notices()).some((shown) => shown.includes(text))).toBe(true), 15_000);
}

/** Kills the page's renderer; what it had stored stays with the browser's profile. */
async function crash(page: Page) {
  const cdp = await page.context().newCDPSession(page);
  const crashed = new Promise((resolve) => page.once('crash', resolve));
  void cdp.send('Page.crash').catch(() => undefined);
  await crashed;
}

/** The student on the objective paper: one answer saved, the next left on this computer as the window goes. */
async function leaveOneUnsent(student: DemoStudent) {
  const admin = journey.server.admin;
  const prepared = await prepareExam(journey.server, { ...student, ...OBJECTIVE, timeAllowed: 3600 });
  const [first, second] = prepared.questions
    .flatMap((paper) => paper.sections.flatMap((section) => section.questions))
    .map((q) => ({ id: q.id, options: (q.options ?? []) as string[] }));
  const app = await journey.openApp();
  await openExamScreen(app.page, app.url, prepared);
  await app.page.locator(`input[name="answer-${first.id}"][value="${first.options[0]}"]`).check();
  await eventually(async () =>
    expect((await admin.answers(prepared.sessionId)).answers[first.id]).toBe(first.options[0]),
  );
  await admin.failNext('saveExamSession', 1000, 'drop');
  await app.page.getByRole('button', { name: 'Next', exact: true }).click();
  await app.page.locator(`input[name="answer-${second.id}"][value="${second.options[1]}"]`).check();
  await sleep(1000);
  await crash(app.page);
  await admin.clearFaults();
  return { app, sessionId: prepared.sessionId, first, second };
}

// Before the closing sweep's row, which closes the objective paper for everyone.
it('kept aside when another student signed in here, then handed in by the invigilator: counted at the next sign-in', async () => {
  const admin = journey.server.admin;
  const { app, sessionId, first, second } = await leaveOneUnsent(DEMO.students.ada);

  // Another student signs in on this computer with no sign-out between: Ada's answer is kept for her.
  const between = await app.context.newPage();
  await between.goto(`${app.url}/`);
  // Ada's record is still stored, and she never dismissed the exam guide: it stays off the sign-in
  // screen (the next student's typing included), and Grace, who has seen it, does not get it either.
  await between.getByPlaceholder('Student Id').fill(DEMO.students.grace.studentId);
  await sleep(1500);
  expect(await between.locator('.exam-guide').count()).toBe(0);
  await signIn(between, DEMO.students.grace);
  await between.getByRole('heading', { name: `Welcome back, ${DEMO.students.grace.lastName}` }).waitFor();
  await sleep(1000);
  expect(await between.locator('.exam-guide').count()).toBe(0);
  expect((await storedKeys(between)).filter((key) => key.startsWith('unsentAnswers:'))).toEqual([
    `unsentAnswers:${DEMO.students.ada.id}:${sessionId}`,
  ]);
  await crash(between);
  await admin.submit(sessionId);
  expect((await admin.answers(sessionId)).answers[second.id] ?? null).toBeNull();

  // Ada signs in again: the session is closed, so her kept answer goes from the dashboard.
  const { page, notices } = await nextStart(app);
  await signIn(page, DEMO.students.ada);
  await toldOf(notices, LEFT_ANSWERS_COUNTED);
  const now = await admin.answers(sessionId);
  expect(now.status).toBe('SUBMITTED');
  expect(now.answers).toMatchObject({ [first.id]: first.options[0], [second.id]: second.options[1] });
  expect(await admin.lateAnswers(sessionId)).toEqual([]);
  expect((await storedKeys(page)).filter((key) => key.startsWith('unsentAnswers:'))).toEqual([]);
});

it('handed in by the invigilator, then a later attempt begun elsewhere: the unsent answer reaches the earlier attempt', async () => {
  const admin = journey.server.admin;
  await admin.patchExamSettings(OBJECTIVE.examId, { access: { maxAttempts: 3 } });
  const ada = DEMO.students.ada;
  const { app, sessionId, first, second } = await leaveOneUnsent(ada);
  await admin.submit(sessionId);
  // Another computer starts her next attempt: this one's paper is no longer her latest.
  const later = await prepareExam(journey.server, { ...ada, ...OBJECTIVE, timeAllowed: 3600 });
  expect(later.sessionId).not.toBe(sessionId);

  const { page, notices } = await nextStart(app);
  await signIn(page, ada);
  await toldOf(notices, LEFT_ANSWERS_COUNTED);
  const now = await admin.answers(sessionId);
  expect(now.status).toBe('SUBMITTED');
  expect(now.answers).toMatchObject({ [first.id]: first.options[0], [second.id]: second.options[1] });
  expect((await admin.answers(later.sessionId)).answers[second.id] ?? null).toBeNull();
  await admin.patchExamSettings(OBJECTIVE.examId, { access: { maxAttempts: 1 } });
});

// A second attempt is allowed, so the briefing sets it up rather than sending the candidate back to
// the dashboard: the briefing is the only screen that can send the first attempt's answer.
it('an exam-code candidate allowed another attempt: the answer left unsent goes when the code is entered again', async () => {
  const admin = journey.server.admin;
  await admin.patchExamSettings(DEMO.exams.entrance.id, {
    timing: { minBriefingWaitSecs: 0 },
    access: { maxAttempts: 2 },
  });
  const redeem = async (page: Page, resuming: boolean) => {
    await page.getByRole('button', { name: 'I have an exam code instead' }).click();
    await page.getByPlaceholder('Exam Code').fill(DEMO.spareExamCodes[1]);
    await page.getByPlaceholder('First Name').fill('Bisi');
    await page.getByPlaceholder('Last Name').fill('Lawal');
    if (resuming) await page.getByRole('checkbox').check();
    await page.getByRole('button', { name: resuming ? 'Resume Exam' : 'Continue', exact: true }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
  };
  const app = await journey.openApp();
  const { page } = app;
  await page.goto(`${app.url}/`);
  await redeem(page, false);
  await setAutoAdvance(journey.server, (await storedText(page, STORAGE_KEYS.token))!, false);
  await skipGuide(page);
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Begin Exam' }).click();
  await page.waitForURL('**/exam', { timeout: 20_000 });
  const sessionId: string = (await storedRecord(page, STORAGE_KEYS.exam)).sessionId;
  await page.locator('input[name="answer-q-cee-1"][value="42"]').check();
  await eventually(async () => expect((await admin.answers(sessionId)).answers['q-cee-1']).toBe('42'));
  await admin.failNext('saveExamSession', 1000, 'drop');
  await page.getByRole('button', { name: 'Next', exact: true }).click();
  await page.locator('input[name="answer-q-cee-2"][value="32"]').check();
  await sleep(1000);
  await crash(page);
  await admin.clearFaults();
  await admin.submit(sessionId);

  // The candidate enters the code again here: the briefing (the code's only screen) sends it.
  const { page: again, notices } = await nextStart(app);
  await redeem(again, true);
  await toldOf(notices, LEFT_ANSWERS_COUNTED);
  const now = await admin.answers(sessionId);
  expect(now.status).toBe('SUBMITTED');
  expect(now.answers).toMatchObject({ 'q-cee-1': '42', 'q-cee-2': '32' });
  expect(await admin.lateAnswers(sessionId)).toEqual([]);
  // The second attempt is set up on the briefing, untouched by the first one's answer.
  await again.locator('.briefing-begin').waitFor({ timeout: 20_000 });
  expect(new URL(again.url()).pathname).toBe('/briefing');
  const second: string = (await storedRecord(again, STORAGE_KEYS.exam)).sessionId;
  expect(second).not.toBe(sessionId);
  expect((await admin.answers(second)).answers['q-cee-2'] ?? null).toBeNull();
});

it.each([
  {
    by: 'the invigilator',
    student: DEMO.students.tunde,
    handIn: (sessionId: string) => journey.server.admin.submit(sessionId),
    counted: true,
  },
  {
    by: 'the closing sweep',
    student: DEMO.students.grace,
    handIn: async (sessionId: string) => {
      await journey.server.admin.patchExamType(OBJECTIVE.examTypeId, { closesAt: Date.now() - 120_000 });
      expect((await journey.server.admin.sweep()).handedIn).toContain(sessionId);
    },
    counted: false,
  },
])('handed in by $by while the app was closed: the unsent answer at the next sign-in', async (row) => {
  const admin = journey.server.admin;
  const { app, sessionId, first, second } = await leaveOneUnsent(row.student);
  await row.handIn(sessionId);
  expect((await admin.answers(sessionId)).answers[second.id] ?? null).toBeNull();

  // The next start on this computer: the student signs in.
  const { page, notices } = await nextStart(app);
  await signIn(page, row.student);
  const told = row.counted ? LEFT_ANSWERS_COUNTED : lateAnswersNotice([2]);
  await toldOf(notices, told);
  const now = await admin.answers(sessionId);
  expect(now.status).toBe('SUBMITTED');
  if (row.counted) {
    expect(now.answers).toMatchObject({ [first.id]: first.options[0], [second.id]: second.options[1] });
    expect(await admin.lateAnswers(sessionId)).toEqual([]);
  } else {
    expect(now.answers[second.id] ?? null).toBeNull();
    expect(await admin.lateAnswers(sessionId)).toEqual([
      expect.objectContaining({ questionId: second.id, answer: second.options[1] }),
    ]);
  }
});
