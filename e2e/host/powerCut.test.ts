// A power cut in the real window: the student answers, and one second later the whole
// application (host, engine processes and the driver that started them: one process group)
// dies by kill -9. Started again, the student signs in and resumes: the answer is on the screen
// and reaches the server. Saves are cut off meanwhile, so the answer can only come back from
// this computer's own storage. Run by scripts/test-host-e2e.sh, which builds the page against
// an exam server on HOST_E2E_SERVER_PORT; skipped without it.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { DEMO, eventually, startExamServer } from '../harness';
import { startOwnDriver, type OwnDriver } from './ownDriver';
import { WebDriver, type Session } from './webdriver';

const BINARY = process.env.HOST_E2E_BINARY ?? '';
const SERVER_PORT = process.env.HOST_E2E_SERVER_PORT;
const WHO = DEMO.students.tunde;
const OBJECTIVE = DEMO.exams.internal.types.objective;
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** The window of a fresh start of the application, from its own driver. */
async function startApp(home: string) {
  const own = await startOwnDriver(home);
  const driver = new WebDriver(own.url);
  const session = await driver.start(BINARY, ['--automation']);
  await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")');
  return { own, driver, session };
}

/** Sign-in, the dashboard's objective paper, the briefing, Begin: the exam screen. */
async function signInAndSit(driver: WebDriver, s: Session) {
  await driver.until(s, 'return !!document.querySelector(\'input[placeholder="Student Id"]\')');
  await driver.type(s, 'input[placeholder="Student Id"]', WHO.studentId);
  await driver.type(s, 'input[placeholder="Password"]', `${WHO.password}\uE007`); // Enter signs in
  await driver.until(s, 'return location.pathname === "/dashboard" && !!document.querySelector(".exam-action-select")');
  await driver.until(s, `return !!document.querySelector('.exam-action-select option[value="${OBJECTIVE}"]')`);
  await driver.click(s, `.exam-action-select option[value="${OBJECTIVE}"]`);
  // Start waits while the dashboard asks the server for a session already begun (after the
  // power cut there is one); a click on the disabled button would do nothing.
  await driver.until(s, 'const b = document.querySelector(".exam-action-row button.exam-action-start"); return !!b && !b.disabled');
  await driver.click(s, '.exam-action-row button.exam-action-start');
  await driver.until(s, 'return location.pathname === "/briefing" && !!document.querySelector(".briefing-begin")', 20_000);
  await driver.click(s, '.briefing-confirm input[type="checkbox"]');
  await driver.until(s, 'const b = document.querySelector(".briefing-begin"); return !b.disabled && b.textContent === "Begin Exam"');
  await driver.click(s, '.briefing-begin');
  await driver.until(s, 'return location.pathname === "/exam" && !!document.querySelector(".question-view .radio-input-button")', 20_000);
}

describe.skipIf(!SERVER_PORT || !process.env.DISPLAY)('a power cut in the host window', () => {
  it('keeps an answer given one second before the whole application was killed', async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'zama-power-cut-'));
    const server = await startExamServer({
      env: { EXAM_SERVER_PORT: SERVER_PORT! },
      internalExamSettings: { timing: { minBriefingWaitSecs: 0 } },
    });
    let own: OwnDriver | null = null;
    try {
      let app = await startApp(home);
      own = app.own;
      await signInAndSit(app.driver, app.session);
      const sessionId = await app.driver.run<string>(app.session, 'return JSON.parse(localStorage.getItem("exam")).sessionId');

      // The exam server stops taking saves: whatever survives is this computer's doing.
      await server.admin.failNext('saveExamSession', 1000, 'drop');
      const radio = '.question-view .radio-input-button';
      const [questionId, option] = await app.driver.run<[string, string]>(
        app.session,
        `const r = document.querySelector(arguments[0]); return [r.name.replace(/^answer-/, ''), r.value];`,
        radio,
      );
      await app.driver.click(app.session, radio);
      const answeredAt = Date.now();
      expect(await app.driver.run(app.session, 'return document.querySelector(arguments[0]).checked', radio)).toBe(true);
      await sleep(1000 - (Date.now() - answeredAt));
      await app.own.killGroup();
      const killedAfterMs = Date.now() - answeredAt;
      own = null;
      expect(killedAfterMs).toBeLessThan(1500);
      expect((await server.admin.answers(sessionId)).answers[questionId] ?? null).toBeNull();

      // Power back, the server reachable again: start, sign in, resume.
      await server.admin.clearFaults();
      app = await startApp(home);
      own = app.own;
      await signInAndSit(app.driver, app.session);
      const shown = await app.driver.run<string | null>(
        app.session,
        'const r = document.querySelector(`input[name="answer-${arguments[0]}"]:checked`); return r && r.value',
        questionId,
      );
      expect(shown).toBe(option);
      await eventually(async () => expect((await server.admin.answers(sessionId)).answers[questionId]).toBe(option));
      console.log(`power cut: answer killed ${killedAfterMs} ms after it was given; back on the screen and on the server`);
    } finally {
      await own?.killGroup().catch(() => undefined);
      await server.stop();
      fs.rmSync(home, { recursive: true, force: true });
    }
  });
});
