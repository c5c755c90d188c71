// Moves of the keyboard inside the application are not leaving it, in the real window: the answer
// editor, its maths dialog and its text-size drop-down (a separate GTK popup window), the
// calculator and notes windows, the right-click, on the demo school's theory paper with tab
// switches and focus loss watched. Then the briefing's promise "Copy, paste, and right-click are
// disabled." holds there. Run by scripts/test-host-e2e.sh.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { eventually, startExamServer, type ExamServer } from '../harness';
import { grabScreen } from './screenGrab';
import { noticeText, noticeWith, signInAndSit, startApp, type App } from './examWindow';
import { activate, activeWindow, hostWindow, pressKeys } from './xWindows';

const SERVER_PORT = process.env.HOST_E2E_SERVER_PORT;
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe.skipIf(!SERVER_PORT || !process.env.DISPLAY)('moves inside the application, in the host window', () => {
  let server: ExamServer;
  let home: string;
  let app: App;
  let sessionId: string;
  let exam: string;

  const run = <T>(script: string, ...args: unknown[]) => app.driver.run<T>(app.session, script, ...args);
  /** Clicks the middle of the element as a mouse does (XTEST), so the engine opens its own popups. */
  async function mouseClick(selector: string, button = 1) {
    const at = await run<{ x: number; y: number }>(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { x: Math.round(screenX + r.left + r.width / 2), y: Math.round(screenY + r.top + r.height / 2) };`,
      selector,
    );
    execFileSync('xdotool', ['mousemove', String(at.x), String(at.y), 'click', String(button)]);
  }
  /** Marks the shown button (within `scope`, not in an inert copy) whose text is `text`, and clicks it. */
  async function clickButtonText(text: string, scope = 'body') {
    const mark = `e2e-${text.replace(/\W+/g, '-').toLowerCase()}`;
    const found = await run<boolean>(
      `const b = [...document.querySelectorAll(arguments[2] + ' button')].find(
         (e) => e.textContent.trim() === arguments[0] && !e.closest('[inert]') && e.getClientRects().length > 0);
       if (b) b.setAttribute('data-e2e', arguments[1]); return !!b;`,
      text,
      mark,
      scope,
    );
    expect(found, `a button "${text}"`).toBe(true);
    await app.driver.click(app.session, `button[data-e2e="${mark}"]`);
  }
  /** Nothing was recorded: no violation notice, no report, and the window holds the keyboard. */
  async function nothingRecorded(step: string) {
    await sleep(1000);
    expect(await noticeText(app), step).not.toContain('Security violation');
    expect((await server.admin.session(sessionId)).violations, step).toBe(0);
    expect(activeWindow(), step).toBe(exam);
  }

  beforeAll(async () => {
    server = await startExamServer({
      env: { EXAM_SERVER_PORT: SERVER_PORT! },
      internalExamSettings: { timing: { minBriefingWaitSecs: 0 } },
    });
    home = fs.mkdtempSync(path.join(os.tmpdir(), 'zama-inside-'));
    app = await startApp(home);
    sessionId = await signInAndSit(app, 'theory');
    exam = await hostWindow();
    await activate(exam);
    await app.driver.until(app.session, 'return !!document.querySelector(".ProseMirror")', 20_000);
  });

  afterAll(async () => {
    await app?.own.killGroup().catch(() => undefined);
    await server?.stop();
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  it('the answer editor and its maths dialog', async () => {
    await mouseClick('.ProseMirror');
    pressKeys('H', 'i');
    await app.driver.until(app.session, 'return document.querySelector(".ProseMirror").textContent.includes("Hi")');
    await mouseClick('button[aria-label="Square root, power, fraction…"]');
    await app.driver.until(app.session, 'return !!document.querySelector(".math-dialog")');
    await nothingRecorded('maths dialog open');
    pressKeys('Escape');
    await app.driver.until(app.session, 'return !document.querySelector(".math-dialog")');
    await nothingRecorded('maths dialog closed');
  });

  it("the text-size drop-down, whose list is the engine's own popup window", async () => {
    await mouseClick('select[aria-label="Text size"]');
    await sleep(800);
    grabScreen('inside-drop-down-open');
    await nothingRecorded('drop-down open');
    pressKeys('Escape');
    await nothingRecorded('drop-down closed');
  });

  it('the calculator and notes windows', async () => {
    for (const tool of ['Calculator', 'Notes']) {
      await clickButtonText(`Open ${tool}`);
      const name = tool === 'Calculator' ? 'Scientific Calculator' : 'Notes';
      await app.driver.until(app.session, `return !!document.querySelector('[role="dialog"][aria-label="${name}"]')`);
      await mouseClick(`[role="dialog"][aria-label="${name}"]`);
      await nothingRecorded(`${tool} open`);
      await clickButtonText(`Close ${tool}`);
      await nothingRecorded(`${tool} closed`);
    }
  });

  it("the hand-in's warning cover, which takes the keyboard inside the page", async () => {
    await app.driver.click(app.session, '.exam-sidebar-submit');
    await app.driver.until(app.session, 'return !!document.querySelector(".message-card")');
    await nothingRecorded('warning cover shown');
    await clickButtonText('Cancel', '.message-card');
    await app.driver.until(app.session, 'return !document.querySelector(".message-card")');
    await nothingRecorded('warning cover gone');
  });

  it('a right-click opens no menu and is no violation', async () => {
    await mouseClick('.question-view', 3);
    await sleep(500);
    grabScreen('inside-right-click');
    await nothingRecorded('right-click');
  });

  it('copy and paste are blocked in the answer editor and each is a violation', async () => {
    await mouseClick('.ProseMirror');
    pressKeys('ctrl+a', 'ctrl+c');
    expect(await noticeWith(app, 'Violation #1')).toBe('Security violation detected: copy_paste. Violation #1');
    await mouseClick('.ProseMirror');
    pressKeys('End', 'ctrl+v');
    expect(await noticeWith(app, 'Violation #2')).toBe('Security violation detected: copy_paste. Violation #2');
    await eventually(async () => expect((await server.admin.session(sessionId)).violations).toBe(2));
    expect(await run<string>('return document.querySelector(".ProseMirror").textContent')).toBe('Hi');
  });
});
