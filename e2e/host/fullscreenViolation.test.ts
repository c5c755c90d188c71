// The exam screen's full-screen watch in the real host window (WebKitGTK under Xvfb and a
// window manager), driven through WebKitWebDriver; run by scripts/test-host-e2e.sh, skipped
// without its driver. A paper that asks for full screen: leaving the page's full screen is
// recorded as a violation and full screen is asked for again.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { WebDriver, type Session } from './webdriver';

const DRIVER = process.env.HOST_E2E_DRIVER_URL;
const BINARY = process.env.HOST_E2E_BINARY ?? '';

// A practice-style record (no session, so nothing is sent to a server) on a paper that asks for
// full screen only.
const RECORDS = {
  token: 'host-e2e-token',
  student: { id: 'stu-host', firstName: 'ada', lastName: 'okafor', school: { name: 'kivra model college' } },
  exam: {
    name: 'host full screen check',
    type: 'objective paper',
    time: 1800,
    initialTime: 1800,
    settings: { security: { fullscreenMode: true } },
  },
  questions: [
    {
      id: 'p1',
      subject: { id: 'sub1', name: 'mathematics' },
      paper: 'paper 1',
      sections: [{ id: 's1', name: 'section a', questions: [{ id: 'q1', question: '<p>2 + 2 = ?</p>', options: ['3', '4'], questionType: 'MCQ', points: 1, section: 's1' }] }],
    },
  ],
  responses: [[[{ subjectId: 'p1', sectionId: 's1', id: 'q1', answer: null }]]],
  time: 1800,
};

describe.skipIf(!DRIVER)('full screen on the exam screen, in the host window', () => {
  const driver = new WebDriver(DRIVER ?? '');
  let session: Session;

  beforeAll(async () => {
    session = await driver.start(BINARY, ['--automation']);
    await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")');
    await driver.run(
      session,
      `localStorage.clear();
       for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));`,
      RECORDS,
    );
    await driver.navigate(session, 'app://localhost/exam');
    await driver.until(session, 'return !!document.querySelector(".exam")');
  });

  afterAll(async () => {
    if (session) await driver.end(session);
  });

  it('records leaving full screen once and asks for it again', async () => {
    // Without a user gesture the engine refuses full screen, so the screen's own request at
    // entry left the page as it was (the window itself is full screen).
    expect(await driver.run(session, 'return !!document.fullscreenElement')).toBe(false);
    expect(await driver.run(session, 'return document.getElementById("notification").textContent')).toBe('');

    // Watch the page's requests and the engine's full-screen events, keeping its behaviour.
    await driver.run(
      session,
      `window.__fullscreen = { requests: 0, events: [] };
       const own = Element.prototype.requestFullscreen;
       Element.prototype.requestFullscreen = function (...args) { window.__fullscreen.requests += 1; return own.apply(this, args); };
       document.addEventListener('fullscreenchange', () => window.__fullscreen.events.push(document.fullscreenElement ? 'entered' : 'left'));
       document.addEventListener('fullscreenerror', () => window.__fullscreen.events.push('refused'));
       const button = document.createElement('button');
       button.id = 'host-e2e-fullscreen';
       button.textContent = 'full screen';
       button.style.cssText = 'position:fixed;left:8px;bottom:8px;z-index:2147483647';
       button.addEventListener('click', () => document.documentElement.requestFullscreen().catch(() => undefined));
       document.body.appendChild(button);`,
    );
    const watched = () => driver.run<{ requests: number; events: string[] }>(session, 'return JSON.parse(JSON.stringify(window.__fullscreen))');
    // A click through the driver is a real user gesture, which the engine wants for full screen.
    await driver.click(session, '#host-e2e-fullscreen');
    await driver.until(session, 'return window.__fullscreen.events.includes("entered")');
    const entered = await watched();
    // (A refusal of the screen's own request at entry may be reported only now.)
    expect(entered.events.filter((e) => e !== 'refused')).toEqual(['entered']);

    await driver.run(session, 'document.exitFullscreen()');
    const notice = await driver.until<string>(session, 'const t = document.getElementById("notification").textContent; return t.includes("exited_fullscreen") && t');
    expect(notice).toBe('Security violation detected: exited_fullscreen. Violation #1');
    // Asked again at once; the engine answers (no user gesture this time, so it refuses).
    await driver.until(session, `return window.__fullscreen.events.length > ${entered.events.length + 1}`);
    const after = await watched();
    expect(after.requests).toBe(entered.requests + 1);
    expect(after.events.slice(entered.events.length)).toEqual(['left', expect.stringMatching(/^(refused|entered)$/)]);
    await new Promise((r) => setTimeout(r, 1000));
    expect(await driver.run(session, 'return document.getElementById("notification").textContent')).toBe(notice);
  });
});
