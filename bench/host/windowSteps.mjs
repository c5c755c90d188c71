// The student's road in the real window for the window benches: the test build of the host started
// by a WebKitWebDriver of its own (fresh local storage), signed in and taken to the paper through
// the driver; where things are drawn on the X screen; the pointer moved there with xdotool.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { DEMO } from '../../exam-server/src/seed.js';
import { startOwnDriver } from '../../e2e/host/ownDriver.ts';
import { WebDriver } from '../../e2e/host/webdriver.ts';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** openbox on `display`, so the window is full screen as in a hall; resolves once it runs. */
export async function startOpenbox(display) {
  const child = spawn('openbox', ['--sm-disable'], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  for (let i = 0; i < 300 && child.exitCode === null; i += 1) {
    const out = spawnSync('xprop', ['-display', display, '-root', '_NET_SUPPORTING_WM_CHECK'], { encoding: 'utf8' });
    if (out.stdout?.includes('window id')) return child;
    await sleep(100);
  }
  throw new Error('openbox did not start');
}

/** The host on the X screen of process.env.DISPLAY, its storage in `home`, once its page has loaded. */
export async function startWindow(binary, home) {
  const own = await startOwnDriver(home);
  const driver = new WebDriver(own.url);
  const session = await driver.start(binary, ['--automation']);
  await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")', 60_000);
  return {
    driver,
    session,
    async close() {
      await driver.end(session);
      await own.killGroup();
    },
  };
}

/** Sign-in as the demo's student and the internal exam's objective paper chosen: Start Test ready. */
export async function toStartTest({ driver, session: s }) {
  const who = DEMO.students.tunde;
  const type = DEMO.exams.internal.types.objective;
  await driver.until(s, 'return !!document.querySelector(\'input[placeholder="Student Id"]\')', 30_000);
  await driver.type(s, 'input[placeholder="Student Id"]', who.studentId);
  await driver.type(s, 'input[placeholder="Password"]', `${who.password}\uE007`); // Enter signs in
  await driver.until(s, `return !!document.querySelector('.exam-action-select option[value="${type}"]')`, 30_000);
  await driver.click(s, `.exam-action-select option[value="${type}"]`);
  await driver.until(s, 'const b = document.querySelector(".exam-action-row button.exam-action-start"); return !!b && !b.disabled');
}

/**
 * Where the `index`th element matching `selector` is drawn on the X screen, in whole pixels
 * inside its box: { x, y, width, height }. The window is full screen, its page at its top left.
 */
export async function placeOf({ driver, session }, selector, index = 0) {
  const place = await driver.until(
    session,
    `const e = document.querySelectorAll(${JSON.stringify(selector)})[${index}];
     if (!e) return null;
     const r = e.getBoundingClientRect();
     const k = window.devicePixelRatio;
     return { x: (window.screenX + r.x) * k, y: (window.screenY + r.y) * k, width: r.width * k, height: r.height * k };`,
    30_000,
  );
  const x = Math.ceil(place.x);
  const y = Math.ceil(place.y);
  return { x, y, width: Math.floor(place.x + place.width) - x, height: Math.floor(place.y + place.height) - y };
}

/** Moves the pointer to the middle of `place` (XTest, as a mouse moves it). */
export function pointAt(display, place) {
  const x = String(Math.round(place.x + place.width / 2));
  const y = String(Math.round(place.y + place.height / 2));
  execFileSync('xdotool', ['mousemove', '--sync', x, y], { env: { ...process.env, DISPLAY: display } });
}
