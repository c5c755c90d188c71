// Leaving the exam in the real window (WebKitGTK under Xvfb and openbox, driven through
// WebKitWebDriver): another program's window taking the keyboard, Alt+Tab, minimising, the window
// manager's close. On the demo school's objective paper (tab switches and focus loss watched,
// five violations before the automatic hand-in) each leave is one violation, seen in a notice and
// counted by the reference exam server; coming back is none. Run by scripts/test-host-e2e.sh.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { eventually, startExamServer, type ExamServer } from '../harness';
import { noticeText, noticeWith, signInAndSit, startApp, type App } from './examWindow';
import {
  activate,
  activeWindow,
  hostWindow,
  minimise,
  openOtherWindow,
  pressKeys,
  windowsTitled,
  type OtherWindow,
} from './xWindows';

const SERVER_PORT = process.env.HOST_E2E_SERVER_PORT;
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const violation = (n: number) => `Security violation detected: tab_switch. Violation #${n}`;

describe.skipIf(!SERVER_PORT || !process.env.DISPLAY)('leaving the exam window, in the host window', () => {
  let server: ExamServer;
  let home: string;
  let app: App;
  let sessionId: string;
  let exam: string;
  let other: OtherWindow | undefined;

  const serverCount = async () => (await server.admin.session(sessionId)).violations;
  /** The page's own view of each step: its window's focus and blur, and its visibility. */
  const pageEvents = () => app.driver.run<string[]>(app.session, 'return window.__leaveProbe.splice(0)');
  /** Nothing more is recorded for a while: no new notice, no new report. */
  async function nothingMore(count: number) {
    await sleep(1500);
    expect(await serverCount()).toBe(count);
    const shown = await noticeText(app);
    if (shown) expect(shown).toBe(violation(count));
  }

  beforeAll(async () => {
    server = await startExamServer({
      env: { EXAM_SERVER_PORT: SERVER_PORT! },
      internalExamSettings: { timing: { minBriefingWaitSecs: 0 } },
    });
    home = fs.mkdtempSync(path.join(os.tmpdir(), 'zama-leave-'));
    app = await startApp(home);
    sessionId = await signInAndSit(app);
    exam = await hostWindow();
    await app.driver.run(
      app.session,
      `window.__leaveProbe = [];
       for (const name of ['blur', 'focus']) window.addEventListener(name, () => window.__leaveProbe.push('window ' + name));
       document.addEventListener('visibilitychange', () => window.__leaveProbe.push(document.visibilityState));`,
    );
  });

  afterAll(async () => {
    await other?.close();
    await app?.own.killGroup().catch(() => undefined);
    await server?.stop();
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  it('opens the paper with the keyboard in the exam window and nothing recorded', async () => {
    expect(activeWindow()).toBe(exam);
    expect(await noticeText(app)).toBe('');
    expect(await serverCount()).toBe(0);
  });

  it("records another program's window taking the keyboard once, and coming back not at all", async () => {
    other = await openOtherWindow();
    expect(await noticeWith(app, 'Violation #')).toBe(violation(1));
    await eventually(async () => expect(await serverCount()).toBe(1));
    // The page is still "visible" under the other window: only the host could tell.
    const away = await pageEvents();
    expect(away).not.toContain('hidden');

    await activate(exam);
    await nothingMore(1);
    console.log(`another window: page saw [${away}], then [${await pageEvents()}] on coming back`);
  });

  it('records Alt+Tab to another program once', async () => {
    pressKeys('alt+Tab');
    expect(await noticeWith(app, 'Violation #2')).toBe(violation(2));
    await eventually(async () => expect(await serverCount()).toBe(2));
    expect(activeWindow()).toBe(other!.id);
    await activate(exam);
    await nothingMore(2);
    await pageEvents();
  });

  it('records minimising once, though the page is hidden as well', async () => {
    minimise(exam);
    expect(await noticeWith(app, 'Violation #3')).toBe(violation(3));
    await eventually(async () => expect(await serverCount()).toBe(3));
    await eventually(async () => expect(await pageEvents()).toContain('hidden'));
    await activate(exam);
    await nothingMore(3);
    console.log(`minimised and back: page saw [${await pageEvents()}]`);
  });

  it("keeps the window open on the window manager's close, tells the student and counts it", async () => {
    pressKeys('alt+F4');
    expect(await noticeWith(app, 'still running')).toBe(
      'Your paper is still running, so ZAMA CBT stays open. Hand your paper in with Submit before you close it.',
    );
    await eventually(async () => expect(await serverCount()).toBe(4));
    await sleep(1000);
    expect(windowsTitled('ZAMA CBT')).toEqual([exam]);
    expect(await app.driver.run(app.session, 'return location.pathname')).toBe('/exam');
    expect(activeWindow()).toBe(exam);
  });

  it('hands the paper in by itself at the fifth violation, as the briefing announced', async () => {
    // The live channel cut for good, so the report's reply alone tells the page (with it up the
    // page may hear the hand-in first and show the result instead).
    await server.admin.dropLiveConnections({ permanent: true });
    await activate(other!.id);
    await noticeWith(app, 'Maximum violations reached. Exam auto-submitted.', 15_000);
    await eventually(async () => expect((await server.admin.session(sessionId)).status).toBe('SUBMITTED'));
    expect(await serverCount()).toBe(5);
    await app.driver.until(app.session, 'return location.pathname === "/dashboard"');

    // With no paper running, the window manager's close closes the window at once.
    await activate(exam);
    pressKeys('alt+F4');
    await eventually(async () => expect(windowsTitled("ZAMA CBT")).toEqual([]), 10_000);
  });
});
