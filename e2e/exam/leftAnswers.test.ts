// A paper handed in by the server while the app was closed, with answers this computer never got
// to send: at the next sign-in they reach the paper where the server still takes them (after the
// invigilator's hand-in, the paper is marked again with them), and where it no longer does (past
// the closing time), the server keeps them for the invigilator and the student is told which
// questions were not counted.
import type { Page } from 'playwright-core';
import { expect, it } from 'vitest';
import { DEMO, eventually, openExamScreen, prepareExam, recordNotices, setUpJourney, signIn } from '../harness';
import { LEFT_ANSWERS_COUNTED } from '../../src/components/student/sendLeftAnswers';
import { lateAnswersNotice } from '../../src/components/exam/logic/saveRefusal';

const journey = setUpJourney();
const OBJECTIVE = { examId: DEMO.exams.internal.id, examTypeId: DEMO.exams.internal.types.objective };
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Kills the page's renderer; what it had stored stays with the browser's profile. */
async function crash(page: Page) {
  const cdp = await page.context().newCDPSession(page);
  const crashed = new Promise((resolve) => page.once('crash', resolve));
  void cdp.send('Page.crash').catch(() => undefined);
  await crashed;
}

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
  const prepared = await prepareExam(journey.server, { ...row.student, ...OBJECTIVE, timeAllowed: 3600 });
  const { sessionId } = prepared;
  const [first, second] = prepared.questions
    .flatMap((paper) => paper.sections.flatMap((section) => section.questions))
    .map((q) => ({ id: q.id, options: (q.options ?? []) as string[] }));
  const app = await journey.openApp();
  await openExamScreen(app.page, app.url, prepared);
  await app.page.locator(`input[name="answer-${first.id}"][value="${first.options[0]}"]`).check();
  await eventually(async () => expect((await admin.answers(sessionId)).answers[first.id]).toBe(first.options[0]));

  // The server out of reach: the second answer stays on this computer, and the window goes.
  await admin.failNext('saveExamSession', 1000, 'drop');
  await app.page.getByRole('button', { name: 'Next', exact: true }).click();
  await app.page.locator(`input[name="answer-${second.id}"][value="${second.options[1]}"]`).check();
  await sleep(1000);
  await crash(app.page);
  await admin.clearFaults();
  await row.handIn(sessionId);
  expect((await admin.answers(sessionId)).answers[second.id] ?? null).toBeNull();

  // The next start on this computer: the student signs in.
  const page = await app.context.newPage();
  const notices = await recordNotices(page);
  await page.goto(`${app.url}/`);
  await signIn(page, row.student);
  const told = row.counted ? LEFT_ANSWERS_COUNTED : lateAnswersNotice([2]);
  await eventually(async () => expect((await notices()).some((text) => text.includes(told))).toBe(true), 15_000);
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
