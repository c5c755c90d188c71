// The invigilator's console against the reference server: signing in, a student watched live
// from the briefing to the hand-in while the console pauses, resumes and extends the paper, a
// whole-hall pause run from the keyboard, and the CSV of handed-in papers.
import { afterEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { restoredResponses } from '../../src/components/exam/shuffle/responseRecords';
import { buildSubmitInput } from '../../src/components/exam/logic/payload';
import { REDEEM_EXAM_CODE, START_EXAM_SESSION, SUBMIT_RESPONSE } from '../../src/components/query/operations';
import {
  DEMO,
  dashboardRecords,
  eventually,
  expectAccessible,
  graphqlData,
  hallRow,
  noticeText,
  openConsole,
  openExamScreen,
  openPaper,
  postGraphQL,
  prepareExam,
  rowCells,
  rowStatus,
  screenshot,
  setUpJourney,
  signInConsole,
  type OpenConsole,
} from '../harness';
import { pauseOverlay, watchRoomJoins } from '../proctoring/liveKit';

const journey = setUpJourney();
const EXAM = DEMO.exams.internal;
const EXAM_NAME = 'second term examination 2026';
const consoles: OpenConsole[] = [];
afterEach(async () => {
  while (consoles.length > 0) await consoles.pop()!.close();
});

async function consoleOn(type: 'objective paper' | 'theory paper') {
  const opened = await openConsole(journey.server, { bypassCSP: true });
  consoles.push(opened);
  await signInConsole(opened.page, journey.server.adminToken);
  await openPaper(opened.page, EXAM_NAME, type);
  return opened.page;
}

/** The page hidden and shown again, as the platform tells it (headless Chromium never hides a page). */
async function leaveWindow(page: Page) {
  await page.evaluate(() => {
    for (const state of ['hidden', 'visible']) {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => state === 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    }
  });
}

const until = (check: () => Promise<void>, ms = 10_000) => eventually(check, ms);

describe('signing in', () => {
  it('refuses a wrong token plainly and keeps the right one in session storage only, under a strict policy', async () => {
    const opened = await openConsole(journey.server);
    consoles.push(opened);
    const { page } = opened;
    // The page's policy refuses any script but its own files.
    const injected = await page.addScriptTag({ content: 'window.injected = true' }).then(
      () => 'ran',
      (e) => String(e),
    );
    expect(injected).toContain('Content Security Policy');
    await page.getByLabel('Admin token').fill('not-the-token');
    await page.getByRole('button', { name: 'Sign in' }).click();
    await page.getByRole('alert').filter({ hasText: 'That admin token is not right.' }).waitFor();
    expect(await page.evaluate(() => sessionStorage.length + localStorage.length)).toBe(0);

    await signInConsole(page, journey.server.adminToken);
    expect(page.url()).not.toContain(journey.server.adminToken);
    const stored = await page.evaluate(() => ({
      session: Object.values(sessionStorage),
      local: localStorage.length,
      cookies: document.cookie,
    }));
    expect(stored).toEqual({ session: [journey.server.adminToken], local: 0, cookies: '' });
    // A reload stays signed in; signing out forgets the token.
    await page.reload();
    await page.getByRole('heading', { name: 'Choose a paper' }).waitFor();
    await page.getByRole('button', { name: 'Sign out' }).click();
    await page.getByLabel('Admin token').waitFor();
    expect(await page.evaluate(() => sessionStorage.length)).toBe(0);
    expect(opened.errors.filter((e) => !e.includes('401') && !e.includes('Content Security Policy'))).toEqual([]);
  });

  it('is accessible at the sign-in', async () => {
    const opened = await openConsole(journey.server, { bypassCSP: true });
    consoles.push(opened);
    await expectAccessible(opened.page, 'the console sign-in');
  });
});

describe('the live hall', () => {
  it('follows a student from the briefing to the hand-in, every change arriving live', async () => {
    const page = await consoleOn('objective paper');
    const tunde = DEMO.students.tunde;
    expect(await rowStatus(page, 'Tunde Bello')).toBe('Not started');
    expect((await rowCells(page, 'Tunde Bello')).Class).toBe('SSS 1 A');

    // The briefing opens the session; beginning it makes it active.
    const records = await dashboardRecords(journey.server, tunde, {
      examId: EXAM.id,
      examTypeId: EXAM.types.objective,
    });
    await graphqlData(
      journey.server,
      START_EXAM_SESSION,
      { input: { exam: EXAM.id, examType: EXAM.types.objective, student: records.student.id } },
      records.token,
    );
    await until(async () => expect(await rowStatus(page, 'Tunde Bello')).toBe('Briefing'));
    const prepared = await prepareExam(journey.server, {
      ...tunde,
      examId: EXAM.id,
      examTypeId: EXAM.types.objective,
      timeAllowed: 3600,
    });
    await until(async () => expect(await rowStatus(page, 'Tunde Bello')).toBe('Active'));
    const time = async () => (await rowCells(page, 'Tunde Bello'))['Time left'];
    const first = await time();
    expect(first).toMatch(/^0:59:\d\d$|^1:00:00$/);
    await until(async () => expect(await time()).not.toBe(first), 3000);

    // The student answers: the save brings the count and the last save's age.
    const app = await journey.openApp();
    const room = watchRoomJoins(app.page);
    await openExamScreen(app.page, app.url, prepared);
    await room.next(0);
    await app.page.getByRole('radio').first().check();
    await until(async () => expect((await rowCells(page, 'Tunde Bello')).Answered).toMatch(/^1 \/ \d+$/), 20_000);
    expect((await rowCells(page, 'Tunde Bello'))['Last save']).toMatch(/s ago$/);

    // Leaving the window is a violation with its type and time.
    await leaveWindow(app.page);
    await until(async () =>
      expect((await rowCells(page, 'Tunde Bello')).Violations).toMatch(/^1\s*switched tab \d\d:\d\d:\d\d$/),
    );
    expect(await page.locator('#counts').innerText()).toMatch(/Violations\s*1/);

    // Pause from the row: the row changes once the server confirms, and the student is covered.
    await hallRow(page, 'Tunde Bello').getByRole('button', { name: 'Pause Tunde Bello' }).click();
    await until(async () => expect(await rowStatus(page, 'Tunde Bello')).toBe('Paused'));
    await pauseOverlay(app.page).waitFor();
    const held = await time();
    await new Promise((r) => setTimeout(r, 1500));
    expect(await time()).toBe(held);
    await screenshot(page, 'console', 'paused-row');

    await hallRow(page, 'Tunde Bello').getByRole('button', { name: 'Resume Tunde Bello' }).click();
    await until(async () => expect(await rowStatus(page, 'Tunde Bello')).toBe('Active'));
    await pauseOverlay(app.page).waitFor({ state: 'detached' });

    // Extend by two minutes through the dialog.
    await hallRow(page, 'Tunde Bello').getByRole('button', { name: 'Extend Tunde Bello' }).click();
    const dialog = page.getByRole('dialog', { name: /Extend the time of Tunde Bello/ });
    await dialog.getByLabel('Minutes to add').fill('2');
    await dialog.getByRole('button', { name: 'Extend' }).click();
    await until(async () => expect(await time()).toMatch(/\(\+2 min\)$/));
    await until(async () =>
      expect(await noticeText(app.page)).toContain('The invigilator has extended your exam time.'),
    );
    expect((await journey.server.admin.session(prepared.sessionId)).extraTimeSecs).toBe(120);

    // The student hands in.
    await app.page.locator('.exam-sidebar-submit').click();
    await app.page.locator('.message-card').last().getByRole('button', { name: 'Submit' }).click();
    await app.page.waitForURL('**/result', { timeout: 20_000 });
    await until(async () => expect(await rowStatus(page, 'Tunde Bello')).toBe('Handed in'));
    expect((await rowCells(page, 'Tunde Bello'))['Time left']).toBe('—');
    expect(await page.locator('#counts').innerText()).toMatch(/Handed in\s*1/);
    await screenshot(page, 'console', 'hall');
    await expectAccessible(page, 'the console hall');
  });

  it('pauses the whole hall from the keyboard, only after confirming, and catches up after the live channel drops', async () => {
    const theory = { examId: EXAM.id, examTypeId: EXAM.types.theory, timeAllowed: 3600 };
    const sessions = [
      await prepareExam(journey.server, { ...DEMO.students.ada, ...theory }),
      await prepareExam(journey.server, { ...DEMO.students.grace, ...theory }),
    ];
    const opened = await openConsole(journey.server, { bypassCSP: true });
    consoles.push(opened);
    const { page } = opened;
    // Sign in and choose the paper with keys alone.
    await page.keyboard.type(journey.server.adminToken);
    await page.keyboard.press('Enter');
    await page.getByRole('heading', { name: 'Choose a paper' }).waitFor();
    await page.getByLabel('Exam', { exact: true }).focus();
    await page.getByLabel('Exam', { exact: true }).selectOption({ label: EXAM_NAME });
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowDown'); // objective → theory
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page
      .getByRole('status')
      .filter({ hasText: /^Live$/ })
      .waitFor();
    await until(async () => expect(await rowStatus(page, 'Ada Okafor')).toBe('Active'));
    expect(await page.getByRole('heading', { level: 1 }).innerText()).toContain('theory paper');

    // Over a minute without a save (here: none since the paper began) makes an active row stand out.
    await journey.server.admin.advanceClock(70);
    await journey.server.admin.request('POST', `/sessions/${sessions[0].sessionId}/announce`);
    await until(async () => expect((await rowCells(page, 'Ada Okafor'))['Last save']).toBe('⚠ late: none yet'));
    expect(await hallRow(page, 'Ada Okafor').getAttribute('class')).toContain('stale');
    expect((await rowCells(page, 'Grace Adeyemi'))['Last save']).toBe('none yet');

    const pauseAll = page.getByRole('button', { name: 'Pause all…' });
    await pauseAll.focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Pause all?' });
    await dialog.waitFor();
    expect(await dialog.innerText()).toContain('the whole hall (2 students)');
    await expectAccessible(page, 'the console confirmation');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'hidden' });
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Pause all…');
    for (const s of sessions) expect((await journey.server.admin.session(s.sessionId)).status).toBe('ACTIVE');

    await page.keyboard.press('Enter');
    await dialog.waitFor();
    await page.keyboard.press('Shift+Tab'); // from Cancel to Pause
    await page.keyboard.press('Enter');
    await until(async () => {
      expect(await rowStatus(page, 'Ada Okafor')).toBe('Paused');
      expect(await rowStatus(page, 'Grace Adeyemi')).toBe('Paused');
    });
    // The rows may turn before the last reply is in; the summary follows the replies.
    await page.getByRole('status').filter({ hasText: 'Paused 2 students.' }).waitFor();
    for (const s of sessions) expect((await journey.server.admin.session(s.sessionId)).status).toBe('PAUSED');

    // A change made while the live channel is down shows once it is back (the hall is read again).
    await journey.server.admin.blockLive(3000);
    await journey.server.admin.dropLiveConnections();
    await page.getByRole('status').filter({ hasText: 'Connection lost; reconnecting…' }).waitFor();
    await journey.server.admin.resume(sessions[0].sessionId);
    await page
      .getByRole('status')
      .filter({ hasText: /^Live$/ })
      .waitFor({ timeout: 20_000 });
    await until(async () => expect(await rowStatus(page, 'Ada Okafor')).toBe('Active'));
    expect(await rowStatus(page, 'Grace Adeyemi')).toBe('Paused');

    // Filter by status and by name.
    await page.getByLabel('Status').selectOption('paused');
    await until(async () => expect(await page.locator('#hall-rows tr').count()).toBe(1));
    await page.getByLabel('Status').selectOption('');
    await page.getByLabel('Name or ID').fill('grace');
    await until(async () => expect(await page.locator('#hall-rows tr').count()).toBe(1));
    expect(await page.locator('#hall-rows th').innerText()).toBe('Grace Adeyemi');
  });
});

describe('extra time set before the paper', () => {
  it("shows on a not-started student's row as soon as the override is made", async () => {
    const page = await consoleOn('theory paper');
    expect(await rowStatus(page, 'Tunde Bello')).toBe('Not started');
    expect((await rowCells(page, 'Tunde Bello'))['Time left']).toBe('—');
    await journey.server.admin.request('PUT', '/overrides', {
      studentId: DEMO.students.tunde.id,
      examTypeId: EXAM.types.theory,
      extraTime: 900,
    });
    await until(async () => expect((await rowCells(page, 'Tunde Bello'))['Time left']).toBe('— (+15 min)'));
    expect(await rowStatus(page, 'Tunde Bello')).toBe('Not started');
  });
});

describe('results', () => {
  it('exports the handed-in papers as CSV with the scores the server graded', async () => {
    const graded: Record<string, { grades: any[]; timeTaken: number }> = {};
    for (const [key, name] of [
      ['ada', 'Ada Okafor'],
      ['grace', 'Grace Adeyemi'],
    ] as const) {
      const prepared = await prepareExam(journey.server, {
        ...DEMO.students[key],
        examId: EXAM.id,
        examTypeId: EXAM.types.objective,
      });
      const all = prepared.questions.flatMap((p) => p.sections.flatMap((s) => s.questions));
      // Ada ticks every first option, Grace every second one.
      const pick = key === 'ada' ? 0 : 1;
      const answered = all.map((q) => ({ id: q.id, answer: q.options?.[pick] ?? null }));
      const input = buildSubmitInput({
        ...prepared,
        responses: restoredResponses(prepared.questions, answered),
        time: prepared.time - 300,
      });
      graded[name] = (await graphqlData(journey.server, SUBMIT_RESPONSE, { input }, prepared.token)).submitResponse;
    }
    const page = await consoleOn('objective paper');
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Download handed-in papers (CSV)' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('second-term-examination-2026-results.csv');
    const text = await new Response((await download.createReadStream()) as any).text();
    const lines = text
      .replace(/^\ufeff/, '')
      .trimEnd()
      .split('\r\n');
    const header = lines[0].split(',');
    const rows = lines.slice(1).map((l) => Object.fromEntries(l.split(',').map((c, i) => [header[i], c])));
    const round2 = (n: number) => Math.round(n * 100) / 100;
    for (const [name, result] of Object.entries(graded)) {
      const row = rows.find((r) => r.Name === name)!;
      expect(row).toBeDefined();
      let total = 0;
      let possible = 0;
      for (const g of result.grades) {
        const points = round2((g.percentage / 100) * g.totalPoints);
        expect(Number(row[g.subject.name])).toBe(points);
        total += points;
        possible += g.totalPoints;
      }
      expect(Number(row.Total)).toBe(round2(total));
      expect(Number(row['Out of'])).toBe(possible);
      expect(Number(row.Percentage)).toBe(round2((total / possible) * 100));
      expect(row.Class).toBe('SSS 1 A');
      expect(row['Time taken']).toMatch(/^0:0[45]:\d\d$/);
    }
    // Tunde's paper, handed in on the page earlier, is there too with his tab switch.
    expect(rows.find((r) => r.Name === 'Tunde Bello')?.Violations).toBe('1');
  });
});

describe('an entrance exam', () => {
  it('issues and revokes walk-up codes, shows the name a candidate typed as text only, and releases the results', async () => {
    const opened = await openConsole(journey.server);
    consoles.push(opened);
    const { page } = opened;
    await signInConsole(page, journey.server.adminToken);
    await openPaper(page, 'common entrance examination 2026', 'entrance paper');
    const codes = page.locator('#code-rows tr');
    await until(async () => expect(await codes.count()).toBe(4));

    await page.getByLabel('How many').fill('2');
    await page.getByRole('button', { name: 'Issue codes' }).click();
    await until(async () => expect(await codes.count()).toBe(6));
    const issued = (await page.getByRole('status').filter({ hasText: 'Issued 2 codes' }).innerText()).match(
      /CEE-[A-Z0-9]{5}-[A-Z0-9]{5}/g,
    )!;
    expect(issued).toHaveLength(2);

    // A candidate types markup as a name: the hall and the code list show it as typed.
    const hostile = '<img src=x onerror="document.title=1">';
    await graphqlData(journey.server, REDEEM_EXAM_CODE, {
      input: { code: issued[0], firstName: hostile, lastName: 'Okon' },
    });
    // A code used but no paper opened yet is no session change: the hall shows it when read again.
    await page.getByRole('button', { name: 'Change paper' }).click();
    await openPaper(page, 'common entrance examination 2026', 'entrance paper');
    await until(async () => expect(await rowStatus(page, `${hostile} Okon`)).toBe('Not started'));
    await until(async () => expect(await page.locator('#code-rows').innerText()).toContain(`${hostile} Okon`));
    expect(await page.locator('main img').count()).toBe(0);
    expect(await page.title()).not.toBe('1');

    // The used code cannot be revoked; the spare one can, after the question.
    expect(await page.getByRole('button', { name: `Revoke ${issued[0]}` }).count()).toBe(0);
    await page.getByRole('button', { name: `Revoke ${issued[1]}` }).click();
    await page.getByRole('dialog', { name: 'Revoke this code?' }).getByRole('button', { name: 'Revoke' }).click();
    await until(async () => expect(await codes.count()).toBe(5));
    const refused = await postGraphQL(journey.server, REDEEM_EXAM_CODE, {
      input: { code: issued[1], firstName: 'Musa', lastName: 'Bello' },
    });
    expect(refused.body.errors?.[0].message).toBe('Invalid exam code');

    // The entrance exam holds its results back until released here.
    expect(await page.locator('#results-state').innerText()).toBe('Results are held back until you release them.');
    await page.getByRole('button', { name: 'Release results…' }).click();
    await page.getByRole('dialog', { name: 'Release results?' }).getByRole('button', { name: 'Release' }).click();
    await until(async () =>
      expect(await page.locator('#results-state').innerText()).toBe(
        'Results are released: students see them in their history.',
      ),
    );
    expect(await page.getByRole('button', { name: 'Release results…' }).isHidden()).toBe(true);
    const exams = await journey.server.admin.request<any[]>('GET', '/exams');
    expect(exams.find((e) => e.id === DEMO.exams.entrance.id).resultsReleased).toBe(true);
  });
});
