import fs from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { openApp, startExamServer, type ExamServer, type OpenApp } from '../harness';
import { count, examRecordFor, OBJECTIVE, openBriefing, recordNotices, recordOperations, TUNDE } from './briefingKit';

const SHOTS = process.env.E2E_SHOTS_DIR ?? '/tmp/zama-e2e-shots';
fs.mkdirSync(SHOTS, { recursive: true });

let server: ExamServer | undefined;
let app: OpenApp | undefined;
afterEach(async () => {
  await app?.close();
  await server?.stop();
  app = undefined;
  server = undefined;
});

async function arrive(waitSecs: number) {
  server = await startExamServer({ internalExamSettings: { timing: { minBriefingWaitSecs: waitSecs } } });
  app = await openApp(server);
  const ops = recordOperations(app.page);
  const seeded = await examRecordFor(server, TUNDE, OBJECTIVE);
  await openBriefing(app.page, app.url, seeded);
  return { page: app.page, ops, server };
}

const stored = (page: OpenApp['page']) =>
  page.evaluate(() => ({
    exam: JSON.parse(localStorage.getItem('exam') ?? 'null'),
    questions: JSON.parse(localStorage.getItem('questions') ?? 'null'),
    responses: JSON.parse(localStorage.getItem('responses') ?? 'null'),
  }));

describe('exam briefing', () => {
  it('counts the wait down, begins at 0 and opens the exam after the countdown', async () => {
    const { page, ops, server } = await arrive(6);
    const begin = page.locator('.briefing-begin');
    await expect.poll(() => begin.textContent(), { timeout: 15_000 }).toMatch(/^Please wait [1-6]s…$/);
    await page.screenshot({ path: `${SHOTS}/briefing-wait.png`, fullPage: true });
    await page.getByRole('checkbox').check();
    expect(await begin.isDisabled()).toBe(true);
    await expect.poll(() => begin.textContent(), { timeout: 15_000 }).toBe('Begin Exam');
    expect(await begin.isEnabled()).toBe(true);
    expect(count(ops, 'startExamSession')).toBe(1);
    expect(count(ops, 'examQuestions')).toBe(1);

    const { exam, questions, responses } = await stored(page);
    expect(exam.sessionId).toBeTruthy();
    expect(exam.time).toBeGreaterThan(0);
    expect(questions.length).toBeGreaterThan(0);
    expect(responses.flat(2).length).toBe(
      questions.flatMap((p: any) => p.sections.flatMap((s: any) => s.questions)).length,
    );

    await begin.click();
    await page.getByText('Get ready…').waitFor();
    await page.screenshot({ path: `${SHOTS}/briefing-countdown.png` });
    await page.waitForURL('**/exam', { timeout: 8_000 });
    const row = await server.admin.session(exam.sessionId);
    expect(row.status).toBe('ACTIVE');
  });

  it("after a reload sends nothing, then restarts the wait from the server's seconds when Begin is refused", async () => {
    const { page, ops } = await arrive(40);
    await page.locator('.briefing-begin').waitFor({ timeout: 15_000 });
    const before = ops.length;
    await page.reload();
    await page.locator('.briefing-begin').waitFor();
    await page.waitForTimeout(1_000);
    expect(ops.slice(before).filter((o) => o.name === 'startExamSession' || o.name === 'examQuestions')).toEqual([]);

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
    expect(count(ops, 'beginExamSession')).toBe(1);
    expect(new URL(page.url()).pathname).toBe('/briefing');
  });

  it('starts the session after two passing failures, with three requests 1 s and 2 s apart', async () => {
    server = await startExamServer({ internalExamSettings: { timing: { minBriefingWaitSecs: 0 } } });
    await server.admin.failNext('startExamSession', 2, 'http503');
    app = await openApp(server);
    const ops = recordOperations(app.page);
    await openBriefing(app.page, app.url, await examRecordFor(server, TUNDE, OBJECTIVE));
    await app.page.locator('.briefing-begin').waitFor({ timeout: 20_000 });
    const starts = ops.filter((o) => o.name === 'startExamSession');
    expect(starts).toHaveLength(3);
    expect(starts[1].at - starts[0].at).toBeGreaterThanOrEqual(900);
    expect(starts[2].at - starts[1].at).toBeGreaterThanOrEqual(1_900);
    expect((await stored(app.page)).exam.sessionId).toBeTruthy();
  });

  it("shows a permanent refusal's own message after exactly one request", async () => {
    server = await startExamServer();
    await server.admin.failPermanently('startExamSession', 'FORBIDDEN', 'This paper is closed for your class.', 1);
    app = await openApp(server);
    const ops = recordOperations(app.page);
    const notices = await recordNotices(app.page);
    await openBriefing(app.page, app.url, await examRecordFor(server, TUNDE, OBJECTIVE));
    await app.page.waitForURL('**/dashboard', { timeout: 15_000 });
    await app.page.waitForTimeout(1_500);
    expect(await notices()).toContain('This paper is closed for your class.');
    expect(count(ops, 'startExamSession')).toBe(1);
    expect(count(ops, 'examQuestions')).toBe(0);
  });

  it('writes nothing when the student leaves while the exam is being prepared', async () => {
    server = await startExamServer();
    await server.admin.delay(2_500, 'startExamSession', 1);
    app = await openApp(server);
    const ops = recordOperations(app.page);
    await openBriefing(app.page, app.url, await examRecordFor(server, TUNDE, OBJECTIVE));
    await app.page.getByText('Preparing your exam…').waitFor();
    // What sign-out does to this screen: local storage emptied and the page moved to "/".
    await app.page.evaluate(() => {
      localStorage.clear();
      window.history.pushState(null, '', '/');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    await app.page.waitForTimeout(4_000);
    const keys = await app.page.evaluate(() => Object.keys(localStorage));
    expect(keys.filter((k) => ['exam', 'questions', 'responses', 'time'].includes(k))).toEqual([]);
    expect(new URL(app.page.url()).pathname).toBe('/');
    expect(count(ops, 'startExamSession')).toBe(1);
    expect(count(ops, 'examQuestions')).toBe(0);
  });
});
