import { describe, expect, it } from 'vitest';
import {
  dashboardRecords,
  DEMO,
  openBriefing,
  recordNotices,
  recordOperations,
  screenshot,
  setUpJourney,
  STORAGE_KEYS,
  storedKeys,
  storedRecord,
  type AdminApi,
  type OpenApp,
} from '../harness';

// Each test starts its own server: the briefing wait and the injected faults differ.
const journey = setUpJourney({ server: false });
const TUNDE_OBJECTIVE = { examId: DEMO.exams.internal.id, examTypeId: DEMO.exams.internal.types.objective };

interface Arrival {
  /** The exam's briefing wait in seconds (the seed's own when absent). */
  waitSecs?: number;
  /** Faults set on the server before the page opens. */
  faults?: (admin: AdminApi) => Promise<unknown>;
  /** Keep every notice the page shows. */
  watchNotices?: boolean;
}

/** A fresh server, Tunde's objective paper chosen on the dashboard, and the briefing opened. */
async function arrive({ waitSecs, faults, watchNotices }: Arrival = {}) {
  const server = await journey.startServer(
    waitSecs === undefined ? {} : { internalExamSettings: { timing: { minBriefingWaitSecs: waitSecs } } },
  );
  await faults?.(server.admin);
  const app = await journey.openApp();
  const ops = recordOperations(app.page);
  const notices = watchNotices ? await recordNotices(app.page) : async () => [];
  await openBriefing(app.page, app.url, await dashboardRecords(server, DEMO.students.tunde, TUNDE_OBJECTIVE));
  return { page: app.page, ops, server, notices };
}

const stored = async (page: OpenApp['page']) => ({
  exam: await storedRecord(page, STORAGE_KEYS.exam),
  questions: await storedRecord(page, STORAGE_KEYS.questions),
  responses: await storedRecord(page, STORAGE_KEYS.responses),
});

describe('exam briefing', () => {
  it('counts the wait down, begins at 0 and opens the exam after the countdown', async () => {
    const { page, ops, server } = await arrive({ waitSecs: 6 });
    const begin = page.locator('.briefing-begin');
    await expect.poll(() => begin.textContent(), { timeout: 15_000 }).toMatch(/^Please wait [1-6]s…$/);
    await screenshot(page, 'briefing', 'wait', true);
    await page.getByRole('checkbox').check();
    expect(await begin.isDisabled()).toBe(true);
    await expect.poll(() => begin.textContent(), { timeout: 15_000 }).toBe('Begin Exam');
    expect(await begin.isEnabled()).toBe(true);
    expect(ops.count('startExamSession')).toBe(1);
    expect(ops.count('examQuestions')).toBe(1);

    const { exam, questions, responses } = await stored(page);
    expect(exam.sessionId).toBeTruthy();
    expect(exam.time).toBeGreaterThan(0);
    expect(questions.length).toBeGreaterThan(0);
    expect(responses.flat(2).length).toBe(
      questions.flatMap((p: any) => p.sections.flatMap((s: any) => s.questions)).length,
    );

    await begin.click();
    await page.getByText('Get ready…').waitFor();
    await screenshot(page, 'briefing', 'countdown');
    await page.waitForURL('**/exam', { timeout: 8_000 });
    const row = await server.admin.session(exam.sessionId);
    expect(row.status).toBe('ACTIVE');
  });

  it("after a reload sends nothing, then restarts the wait from the server's seconds when Begin is refused", async () => {
    const { page, ops } = await arrive({ waitSecs: 40 });
    await page.locator('.briefing-begin').waitFor({ timeout: 15_000 });
    const before = ops.list.length;
    await page.reload();
    await page.locator('.briefing-begin').waitFor();
    await page.waitForTimeout(1_000);
    expect(ops.list.slice(before).filter((o) => ['startExamSession', 'examQuestions'].includes(o.name))).toEqual([]);

    await page.getByRole('checkbox').check();
    const begin = page.locator('.briefing-begin');
    expect(await begin.textContent()).toBe('Begin Exam');
    await begin.click();
    await expect.poll(() => begin.textContent(), { timeout: 8_000 }).toMatch(/^Please wait \d+s…$/);
    // The server's own seconds: what is left of its 40 s wait, not this page's (spent) figure.
    const secs = Number(/\d+/.exec((await begin.textContent()) ?? '')![0]);
    expect(secs).toBeGreaterThanOrEqual(10);
    expect(secs).toBeLessThanOrEqual(40);
    expect(await begin.isDisabled()).toBe(true);
    expect(ops.count('beginExamSession')).toBe(1);
    expect(new URL(page.url()).pathname).toBe('/briefing');
  });

  it('starts the session after two passing failures, with three requests 1 s and 2 s apart', async () => {
    const { page, ops } = await arrive({
      waitSecs: 0,
      faults: (admin) => admin.failNext('startExamSession', 2, 'http503'),
    });
    await page.locator('.briefing-begin').waitFor({ timeout: 20_000 });
    const starts = ops.list.filter((o) => o.name === 'startExamSession');
    expect(starts).toHaveLength(3);
    expect(starts[1].at - starts[0].at).toBeGreaterThanOrEqual(900);
    expect(starts[2].at - starts[1].at).toBeGreaterThanOrEqual(1_900);
    expect((await stored(page)).exam.sessionId).toBeTruthy();
  });

  it("shows a permanent refusal's own message after exactly one request", async () => {
    const { page, ops, notices } = await arrive({
      faults: (admin) =>
        admin.failPermanently('startExamSession', 'FORBIDDEN', 'This paper is closed for your class.', 1),
      watchNotices: true,
    });
    await page.waitForURL('**/dashboard', { timeout: 15_000 });
    await page.waitForTimeout(1_500);
    expect(await notices()).toContain('This paper is closed for your class.');
    expect(ops.count('startExamSession')).toBe(1);
    expect(ops.count('examQuestions')).toBe(0);
  });

  it('writes nothing when the student leaves while the exam is being prepared', async () => {
    const { page, ops } = await arrive({ faults: (admin) => admin.delay(2_500, 'startExamSession', 1) });
    await page.getByText('Preparing your exam…').waitFor();
    // What sign-out does to this screen: local storage emptied and the page moved to "/".
    await page.evaluate(() => {
      localStorage.clear();
      window.history.pushState(null, '', '/');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.waitForTimeout(4_000);
    const exam = [STORAGE_KEYS.exam, STORAGE_KEYS.questions, STORAGE_KEYS.responses, STORAGE_KEYS.time] as string[];
    expect((await storedKeys(page)).filter((k) => exam.includes(k))).toEqual([]);
    expect(new URL(page.url()).pathname).toBe('/');
    expect(ops.count('startExamSession')).toBe(1);
    expect(ops.count('examQuestions')).toBe(0);
  });
});
