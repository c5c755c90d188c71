// Practice papers in Chromium against the reference server: the interface tutorial taken over a
// real exam in progress, a generated paper scored by the server and reviewed, a reload and a
// closed window in the middle of practice, and a computer whose storage is full. Whatever road
// practice takes, the real exam's records come back byte for byte and the server hears nothing
// of the practice but the compiling, the scoring and a flag.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { PRACTICE_QUESTIONS } from '../../src/components/practice/practiceExam';
import { NO_ROOM_FOR_BACKUP } from '../../src/components/practice/practiceRun';
import {
  DEMO,
  eventually,
  EXAM_KEYS,
  expectAccessible,
  noticeText,
  type OpenApp,
  openExamScreen,
  prepareExam,
  recordOperations,
  screenshot,
  type SentOperations,
  setUpJourney,
  signIn,
  skipGuide,
  STORAGE_KEYS,
  storageSnapshot,
  storedRecord,
} from '../harness';

const journey = setUpJourney();
/** Photographs the step and runs the accessibility check on it. */
async function shoot(page: Page, name: string) {
  await screenshot(page, 'practice', name);
  await expectAccessible(page, name);
}
const NARROW = { width: 390, height: 844 };

/** What a practice run must never send: anything that touches a session. */
const SESSION_OPERATIONS = [
  'startExamSession',
  'beginExamSession',
  'saveExamSession',
  'submitResponse',
  'reportViolation',
];
const sessionCalls = (ops: SentOperations, from: number) =>
  ops.list.slice(from).filter((op) => SESSION_OPERATIONS.includes(op.name));

const examKeyTexts = (snapshot: Record<string, string>) =>
  Object.fromEntries(EXAM_KEYS.map((key) => [key, snapshot[key] ?? null]));

/**
 * A student part-way through a real paper: one answer given and saved on the server. Then the
 * window is closed and opened again, and the student signs in and lands on the dashboard.
 */
async function realExamInProgress(who: 'tunde' | 'ada', type: 'objective' | 'theory') {
  const prepared = await prepareExam(journey.server, {
    ...DEMO.students[who],
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types[type],
  });
  const app = await journey.openApp();
  const ops = recordOperations(app.page);
  await openExamScreen(app.page, app.url, prepared);
  if (type === 'objective') {
    await app.page.locator('.question-view .radio-input-button').first().check();
  } else {
    await app.page.locator('.question-view .ProseMirror').first().click();
    await app.page.keyboard.type('My answer before practice.');
  }
  await eventually(async () =>
    expect(Object.values((await journey.server.admin.answers(prepared.sessionId)).answers)).not.toEqual([]),
  );
  await app.page.goto(`${app.url}/`);
  await signIn(app.page, DEMO.students[who]);
  await skipGuide(app.page, { ifShownWithinMs: 2000 });
  await app.page.getByText('Get ready first (optional)').waitFor();
  return { app, page: app.page, ops, sessionId: prepared.sessionId };
}

/** The tutorial's questions, answered: the first `right` with the key, the rest with a wrong option. */
async function answerTutorial(page: Page, right: number) {
  for (const [i, q] of PRACTICE_QUESTIONS.entries()) {
    await page.getByText(`Question ${i + 1}`, { exact: true }).waitFor();
    const option = i < right ? q.answer : q.options.find((o) => o !== q.answer)!;
    await page.getByRole('radio', { name: option, exact: true }).check();
    if (i < PRACTICE_QUESTIONS.length - 1) await page.getByRole('button', { name: 'Next', exact: true }).click();
  }
}

/** The sidebar's Submit, and "Submit" again on the warning the screen shows first. */
async function handIn(page: Page) {
  await page.locator('.exam-sidebar-submit').click();
  await page.locator('.message-card').last().getByRole('button', { name: 'Submit' }).click();
}

/** Hides the page and shows it again, as the platform reports leaving the window. */
async function hideAndReturn(page: Page) {
  await page.evaluate(() => {
    for (const state of ['hidden', 'visible']) {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => state === 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    }
  });
}

describe('the interface tutorial over a real exam in progress', () => {
  it('shows violations without reporting them, scores 67 %, and "Exit" gives the exam back to hand in', async () => {
    const { page, ops, sessionId } = await realExamInProgress('tunde', 'objective');
    const before = await storageSnapshot(page);
    const onServer = await journey.server.admin.session(sessionId);
    const from = ops.list.length;

    await page.getByRole('link', { name: /Take the interface tutorial/ }).click();
    await page.waitForURL('**/exam');
    await page.getByText('Practice Exam').first().waitFor();
    expect(await storedRecord(page, STORAGE_KEYS.examBackupBeforePractice)).toMatchObject({
      exam: JSON.parse(before[STORAGE_KEYS.exam]),
    });
    await shoot(page, 'tutorial-exam');

    // Leaving the window is shown as in a real exam, and reported to nobody.
    await hideAndReturn(page);
    await eventually(async () =>
      expect(await noticeText(page)).toContain('Security violation detected: tab_switch. Violation #1'),
    );
    // A tutorial question can be flagged for the teacher like any other.
    await page.getByRole('button', { name: 'Flag this question' }).click();
    await page.getByPlaceholder(/What's wrong with this question/).fill('The wording confused me');
    await page.getByRole('button', { name: 'Submit flag' }).click();
    await eventually(async () =>
      expect(await noticeText(page)).toContain('Thanks — this question has been flagged for your teacher to review.'),
    );

    await answerTutorial(page, 2);
    await handIn(page);
    await page.waitForURL('**/practice-result');
    await page.getByText('67%').waitFor();
    expect(await page.locator('.practice-review-card').count()).toBe(0);
    await shoot(page, 'tutorial-result');

    // Back on the dashboard, the real exam is exactly as it was, and the server never heard of
    // the practice but for the flag.
    await page.getByRole('button', { name: 'Exit' }).click();
    await page.waitForURL('**/dashboard');
    expect(await storageSnapshot(page)).toEqual(before);
    expect(await journey.server.admin.session(sessionId)).toEqual(onServer);
    expect(sessionCalls(ops, from)).toEqual([]);
    expect(ops.list.slice(from).map((op) => op.name)).not.toContain('scorePracticeExam');
    expect(
      (await journey.server.admin.flags()).map((f: any) => [f.question_id, f.context, f.session_id]),
    ).toContainEqual(['practice-q1', 'PRACTICE', null]);
    // Back does not return to the practice result.
    await page.goBack();
    expect(new URL(page.url()).pathname).toBe('/dashboard');

    // The real exam goes on from where it was and is handed in.
    await page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: 'Objective Paper' });
    await page.getByRole('button', { name: 'Resume Test' }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
    await page.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Begin Exam' }).click();
    await page.waitForURL('**/exam', { timeout: 15_000 });
    const answered = onServer.responses.filter((r) => r.answer !== null).map((r) => [r.id, r.answer]);
    const resumed = ((await storedRecord<any[][][]>(page, STORAGE_KEYS.responses)) ?? []).flat(2);
    expect(resumed.filter((r) => r.answer !== null).map((r) => [r.id, r.answer])).toEqual(answered);
    await handIn(page);
    await page.waitForURL('**/result', { timeout: 20_000 });
    const handedIn = await journey.server.admin.answers(sessionId);
    expect(handedIn.status).toBe('SUBMITTED');
    expect(handedIn.answers).toMatchObject(Object.fromEntries(answered));
  });
});

describe('a generated practice paper', () => {
  it('is set up from the keyboard, scored by the server and reviewed, and touches no session', async () => {
    const app: OpenApp = await journey.openApp();
    const { page } = app;
    const ops = recordOperations(page);
    const sessionsBefore = await journey.server.admin.sessions({ studentId: DEMO.students.ada.studentId });
    await signIn(page, DEMO.students.ada);
    await skipGuide(page, { ifShownWithinMs: 2000 });

    const link = page.getByRole('link', { name: /Generate a practice exam/ });
    await link.focus();
    await page.keyboard.press('Enter');
    await page.waitForURL('**/practice-setup');
    await page.getByRole('heading', { name: 'Generate a practice exam' }).waitFor();
    await shoot(page, 'setup');
    const focused = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.textContent);

    await page.keyboard.press('Tab');
    expect(await focused()).toBe('practice-subject');
    await page.keyboard.press('m'); // the drop-down's own type-ahead
    expect(await page.getByLabel('Subject').inputValue()).toBe(DEMO.subjects.maths);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('3');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Space'); // untimed
    await page.keyboard.press('Tab');
    await page.keyboard.type('Fractions');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Choose a different class');
    await page.keyboard.press('Enter');
    expect(await focused()).toBe('practice-class');
    await page.getByRole('option', { name: 'JSS 3' }).waitFor({ state: 'attached' });
    await shoot(page, 'setup-class-chooser');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Generate practice exam');
    await page.keyboard.press('Enter');
    await page.waitForURL('**/exam');

    // The server's paper: three fractions questions, untimed. One answered right, one wrong, one left.
    const paper = (await storedRecord<any[]>(page, STORAGE_KEYS.questions))!;
    const questions = paper[0].sections[0].questions;
    expect(questions.map((q: any) => q.topic)).toEqual(['fractions', 'fractions', 'fractions']);
    expect(await storedRecord(page, STORAGE_KEYS.exam)).toMatchObject({ practiceKind: 'generated', timed: false });
    const KEY: Record<string, string> = {
      'What is 1/2 + 1/3?': '5/6',
      'What is 2/3 of 27?': '18',
      '3/4 is greater than 2/3.': 'True',
    };
    const keyOf = (q: any) => KEY[q.question.replace(/<[^>]+>/g, '')];
    await page.getByRole('radio', { name: keyOf(questions[0]), exact: true }).check();
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    const wrong = questions[1].options.find((o: string) => o !== keyOf(questions[1]));
    await page.getByRole('radio', { name: wrong, exact: true }).check();
    await handIn(page); // the warning counts the one left unanswered
    await page.waitForURL('**/practice-result', { timeout: 15_000 });

    const cards = page.locator('.practice-review-card');
    await expect.poll(() => cards.count()).toBe(3);
    expect(await page.locator('.practice-result-score').textContent()).toBe('33.33%');
    expect(await cards.nth(0).getAttribute('class')).toContain('practice-review-card-correct');
    expect(await cards.nth(0).textContent()).not.toContain('Correct answer:');
    expect(await cards.nth(1).textContent()).toContain(`Correct answer:${keyOf(questions[1])}`);
    expect(await cards.nth(2).textContent()).toContain('Your answer:(no answer)');
    await shoot(page, 'generated-result');
    await page.setViewportSize(NARROW);
    await shoot(page, 'generated-result-narrow');
    await page.setViewportSize({ width: 1366, height: 768 });

    // "Try practice again" leads to a new setup; its "Back to dashboard" ends practice.
    await page.getByRole('button', { name: 'Try practice again' }).focus();
    await page.keyboard.press('Enter');
    await page.waitForURL('**/practice-setup');
    await page.getByRole('button', { name: 'Back to dashboard' }).focus();
    await page.keyboard.press('Enter');
    await page.waitForURL('**/dashboard');
    const left = await storageSnapshot(page);
    expect(EXAM_KEYS.filter((key) => key in left)).toEqual([]);

    expect(ops.names().filter((n) => ['generatePracticeExam', 'scorePracticeExam'].includes(n))).toEqual([
      'generatePracticeExam',
      'scorePracticeExam',
    ]);
    expect(sessionCalls(ops, 0)).toEqual([]);
    expect(await journey.server.admin.sessions({ studentId: DEMO.students.ada.studentId })).toEqual(sessionsBefore);
  });
});

describe('practice cut short', () => {
  it('a reload carries on with the tutorial; a closed window gives the real exam back at the next start', async () => {
    const { app, page, ops, sessionId } = await realExamInProgress('tunde', 'theory');
    const before = await storageSnapshot(page);
    const onServer = await journey.server.admin.session(sessionId);
    const from = ops.list.length;

    await page.getByRole('link', { name: /Take the interface tutorial/ }).click();
    await page.waitForURL('**/exam');
    const first = PRACTICE_QUESTIONS[0];
    await page.getByRole('radio', { name: first.answer, exact: true }).check();
    await page.reload();
    await page.getByText('Practice Exam').first().waitFor();
    expect(new URL(page.url()).pathname).toBe('/exam');
    expect(await page.getByRole('radio', { name: first.answer, exact: true }).isChecked()).toBe(true);

    // The window is closed mid-practice and the app started again: it opens on the sign-in
    // screen with the real exam already back.
    await page.close();
    const restarted = await app.context.newPage();
    const restartOps = recordOperations(restarted);
    await restarted.goto(`${app.url}/`);
    await restarted.getByPlaceholder('Student Id').waitFor();
    expect(await storageSnapshot(restarted)).toEqual(before);
    await signIn(restarted, DEMO.students.tunde);
    expect(examKeyTexts(await storageSnapshot(restarted))).toEqual(examKeyTexts(before));
    expect(await journey.server.admin.session(sessionId)).toEqual(onServer);

    // Signing out forgets everything on this computer, the backup included; the session stays.
    await restarted.getByRole('button', { name: 'Logout' }).click();
    await restarted.getByPlaceholder('Student Id').waitFor();
    expect(Object.keys(await storageSnapshot(restarted))).toEqual([]);
    expect(await journey.server.admin.session(sessionId)).toEqual(onServer);
    expect([...sessionCalls(ops, from), ...sessionCalls(restartOps, 0)]).toEqual([]);
  });

  it('with storage full, practice does not start, the student is told why, and nothing changes', async () => {
    const { page, sessionId } = await realExamInProgress('ada', 'objective');
    const onServer = await journey.server.admin.session(sessionId);
    await page.evaluate(() => {
      for (let size = 1 << 20, i = 0; size >= 1;) {
        try {
          localStorage.setItem(`filler-${i++}`, 'x'.repeat(size));
        } catch {
          size = Math.floor(size / 2);
        }
      }
    });
    const full = await storageSnapshot(page);

    await page.getByRole('link', { name: /Take the interface tutorial/ }).click();
    await expect.poll(() => page.getByRole('alert').textContent()).toBe(NO_ROOM_FOR_BACKUP);
    expect(new URL(page.url()).pathname).toBe('/practice');
    await shoot(page, 'entry-storage-full');
    expect(await storageSnapshot(page)).toEqual(full);
    await page.keyboard.press('Enter'); // "Back to dashboard" has the focus
    await page.waitForURL('**/dashboard');

    await page.getByRole('link', { name: /Generate a practice exam/ }).click();
    await page.getByLabel('Subject').selectOption(DEMO.subjects.maths);
    await page.getByRole('button', { name: 'Generate practice exam' }).click();
    await expect.poll(() => page.getByRole('alert').textContent()).toBe(NO_ROOM_FOR_BACKUP);
    await shoot(page, 'setup-storage-full');
    await page.setViewportSize(NARROW);
    await shoot(page, 'setup-storage-full-narrow');
    expect(new URL(page.url()).pathname).toBe('/practice-setup');
    expect(await storageSnapshot(page)).toEqual(full);
    expect(await journey.server.admin.session(sessionId)).toEqual(onServer);
  });
});
