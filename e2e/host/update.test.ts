// Self-update of the real host, end to end: a test build whose compiled-in feed is on loopback
// (HOST_E2E_FEED_PORT) and whose compiled-in key is the test key, a copy of it installed in a
// throw-away folder, and what `make release` made of the same tree as the next version with the
// test key (HOST_E2E_RELEASE_DIR: the package and its feed), served as they are. The tests run in
// order on one installed copy.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  chmodSync,
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { FEED_PATH, startFeedServer, type FeedServer } from './feedServer';
import { environmentOf, exeOf, launchDriver, processOf, type DriverProcess } from './hostProcess';
import { callHost } from './pageBridge';
import { grabScreen } from './screenGrab';
import { WebDriver, type Session } from './webdriver';

const BINARY = process.env.HOST_E2E_BINARY ?? '';
const RELEASE_DIR = process.env.HOST_E2E_RELEASE_DIR ?? '';
const FEED_PORT = Number(process.env.HOST_E2E_FEED_PORT ?? 0);
const FIXTURES = path.resolve(__dirname, '../../host/tests/fixtures/update');
const RUNNING = (JSON.parse(readFileSync(path.resolve(__dirname, '../../package.json'), 'utf8')) as { version: string })
  .version;

const sha256 = (file: string) => createHash('sha256').update(readFileSync(file)).digest('hex');

type Feed = {
  version: string;
  notes: string;
  pub_date: string;
  platforms: Record<string, { url: string; signature: string }>;
};

/** The package signed with `key` (a fixture) and the trusted comment given, as a feed carries it. */
function signWith(key: string, file: string, comment: string, out: string): string {
  execFileSync('minisign', ['-S', '-s', path.join(FIXTURES, key), '-m', file, '-x', out, '-t', comment]);
  return readFileSync(out).toString('base64');
}

/** Makes a folder refuse new files, also to root (whom permission bits do not stop). */
function setWritable(dir: string, writable: boolean) {
  if (process.getuid?.() === 0) execFileSync('chattr', [writable ? '-i' : '+i', dir]);
  else chmodSync(dir, writable ? 0o755 : 0o555);
}

// What the notice shows, read from the page.
interface Notice {
  title: string | null;
  buttons: string[];
  progressbar: boolean;
}
const READ_NOTICE = `const n = document.querySelector('.update-notification');
  return n ? { title: n.querySelector('.update-notification-title').textContent,
    buttons: [...n.querySelectorAll('button')].map((b) => b.getAttribute('aria-label') || b.textContent.trim()),
    progressbar: !!n.querySelector('[role="progressbar"]') } : { title: null, buttons: [], progressbar: false };`;

// Records the page's console errors, the download events on the host channel and every
// percentage the notice shows, from now on (a second run starts the records again).
const RECORD = `const first = !window.__rec;
  window.__rec = { errors: [], events: [], percents: [] };
  if (first) {
    const error = console.error.bind(console);
    console.error = (...a) => { window.__rec.errors.push(a.map((x) => String(x && x.message || x)).join(' ')); error(...a); };
    addEventListener('zama-host:event', (e) => window.__rec.events.push(JSON.parse(e.detail).message));
    new MutationObserver(() => {
      const p = document.querySelector('.update-notification-percent');
      const last = window.__rec.percents[window.__rec.percents.length - 1];
      if (p && p.textContent !== last) window.__rec.percents.push(p.textContent);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  }`;

// Where the notice's box lies: inside the page's viewport, and the viewport inside the screen.
const NOTICE_BOX = `const r = document.querySelector('.update-notification').getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight,
    screenWidth: screen.width, screenHeight: screen.height };`;

// The click is made just after the script returns: "Restart Now" replaces the process, which
// must not happen before the driver has the script's answer.
const CLICK = `const b = [...document.querySelectorAll('.update-notification button')].find((b) => b.textContent.trim() === arguments[0]);
  if (!b) return false; setTimeout(() => b.click(), 50); return true;`;

describe.skipIf(!BINARY || !RELEASE_DIR || !FEED_PORT)('self-update of the host', () => {
  let work: string;
  let appDir: string;
  let app: string;
  let next: string;
  let feeds: FeedServer;
  let driverProcess: DriverProcess;
  let driver: WebDriver;
  let session: Session | undefined;
  // The release's feed as `make release` wrote it, and its one platform's entry.
  let released: Feed;
  let platform: string;
  let entry: Feed['platforms'][string];
  let offered: string;

  async function open() {
    session = await driver.start(app, ['--automation']);
    await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")');
    return session;
  }
  async function close() {
    if (session) await driver.end(session);
    session = undefined;
  }
  const notice = () => driver.run<Notice>(session!, READ_NOTICE);
  const click = async (label: string) => expect(await driver.run(session!, CLICK, label)).toBe(true);
  /** The notice is whole on the screen: not a pixel of its box outside the window's viewport. */
  async function expectNoticeWhole() {
    const box = await driver.run<Record<string, number>>(session!, NOTICE_BOX);
    expect(box.left, JSON.stringify(box)).toBeGreaterThanOrEqual(0);
    expect(box.top, JSON.stringify(box)).toBeGreaterThanOrEqual(0);
    expect(box.right, JSON.stringify(box)).toBeLessThanOrEqual(box.width);
    expect(box.bottom, JSON.stringify(box)).toBeLessThanOrEqual(box.height);
    expect(box.width).toBeLessThanOrEqual(box.screenWidth);
    expect(box.height).toBeLessThanOrEqual(box.screenHeight);
  }
  const recorded = () => driver.run<{ errors: string[]; events: any[]; percents: string[] }>(session!, 'return window.__rec');

  beforeAll(async () => {
    released = JSON.parse(readFileSync(path.join(RELEASE_DIR, 'latest.json'), 'utf8')) as Feed;
    [platform, entry] = Object.entries(released.platforms)[0];
    offered = `Update v${released.version} available`;
    work = mkdtempSync(path.join(tmpdir(), 'zama-update-'));
    appDir = path.join(work, 'app');
    mkdirSync(appDir);
    app = path.join(appDir, 'zama-cbt');
    copyFileSync(BINARY, app);
    chmodSync(app, 0o755);
    next = path.join(RELEASE_DIR, path.basename(new URL(entry.url).pathname));
    feeds = await startFeedServer(FEED_PORT, readFileSync(next), new URL(entry.url).pathname);
    // A driver of this file's own: a restart leaves its session behind.
    driverProcess = await launchDriver({ XDG_DATA_HOME: path.join(work, 'data'), XDG_CACHE_HOME: path.join(work, 'cache') });
    driver = new WebDriver(driverProcess.url);
  });

  // A failed test must not leave its window open: the driver takes one session at a time.
  afterEach(close);

  afterAll(async () => {
    await close();
    await driverProcess?.stop();
    await feeds?.stop();
    if (appDir) setWritable(appDir, true);
    // the web engine's helper processes may still be writing their caches for a moment
    // (a cache left in the temporary folder is not a failure of the update)
    try {
      if (work) rmSync(work, { recursive: true, force: true, maxRetries: 50, retryDelay: 200 });
    } catch (error) {
      console.warn(`Could not remove ${work}:`, error);
    }
  });

  it('offers nothing when the feed has the running version', async () => {
    feeds.setFeed({ ...released, version: RUNNING });
    await open();
    // the page checked at start; give its answer a moment to arrive
    await expect.poll(() => feeds.requests.length, { timeout: 20_000 }).toBeGreaterThan(0);
    await new Promise((r) => setTimeout(r, 1000));
    expect(await notice()).toEqual({ title: null, buttons: [], progressbar: false });
    expect(await callHost(driver, session!, 'plugin:updater|check')).toEqual({ ok: true, value: null });
    expect(feeds.requests.filter((r) => r !== FEED_PATH)).toEqual([]);
    await close();
  });

  it('refuses a package signed with another key and leaves the application as it was', async () => {
    const before = sha256(app);
    const comment = `version=${released.version} platform=${platform}`;
    const other = signWith('other-key.key', next, comment, path.join(work, 'next.other.minisig'));
    feeds.setFeed({ ...released, platforms: { [platform]: { ...entry, signature: other } } });
    await open();
    await driver.until(session!, `const t = document.querySelector('.update-notification-title'); return t && t.textContent === ${JSON.stringify(offered)}`);
    expect(await driver.run(session!, `return document.querySelector('.update-notification-notes').textContent`)).toBe(
      released.notes,
    );
    await expectNoticeWhole();
    await driver.run(session!, RECORD);
    await click('Update Now');
    const errors = await driver.until<string[]>(session!, `return window.__rec.errors.length && window.__rec.errors`, 30_000);
    expect(errors[0]).toMatch(/^Update download\/install failed: .*signed with another key/);
    expect(await notice()).toEqual({ title: offered, buttons: ['Dismiss', 'Later', 'Update Now'], progressbar: false });
    expect(sha256(app)).toBe(before);
    expect(readdirSync(appDir)).toEqual(['zama-cbt']);
    await close();
  });

  it('refuses a package signed as an older release but offered as the newer one', async () => {
    const before = sha256(app);
    const downloads = () => feeds.requests.filter((r) => r !== FEED_PATH).length;
    const downloadedBefore = downloads();
    const comment = `version=${RUNNING} platform=${platform}`;
    const rolledBack = signWith('test-key.key', next, comment, path.join(work, 'next.rolled-back.minisig'));
    feeds.setFeed({ ...released, platforms: { [platform]: { ...entry, signature: rolledBack } } });
    await open();
    await driver.until(session!, `const t = document.querySelector('.update-notification-title'); return t && t.textContent === ${JSON.stringify(offered)}`);
    await driver.run(session!, RECORD);
    await click('Update Now');
    const errors = await driver.until<string[]>(session!, `return window.__rec.errors.length && window.__rec.errors`, 30_000);
    expect(errors[0]).toContain(`is for version ${RUNNING}, not ${released.version}`);
    // Refused on the signature's own word, before any of the package was fetched.
    expect(downloads()).toBe(downloadedBefore);
    expect(sha256(app)).toBe(before);
    expect(readdirSync(appDir)).toEqual(['zama-cbt']);
    await close();
  });

  it('fails cleanly where the application cannot be replaced, then installs, restarts and runs the new version', async () => {
    const before = sha256(app);
    feeds.setFeed(released);
    setWritable(appDir, false);
    await open();
    await driver.until(session!, `const t = document.querySelector('.update-notification-title'); return t && t.textContent === ${JSON.stringify(offered)}`);
    await driver.run(session!, RECORD);
    await click('Update Now');
    const errors = await driver.until<string[]>(session!, `return window.__rec.errors.length && window.__rec.errors`, 30_000);
    expect(errors[0]).toMatch(/^Update download\/install failed: .*: not writable \(/);
    expect((await notice()).buttons).toContain('Update Now');
    expect(sha256(app)).toBe(before);
    setWritable(appDir, true);
    expect(readdirSync(appDir)).toEqual(['zama-cbt']);

    // The student tries again: downloaded with progress, verified, installed in place.
    await driver.run(session!, RECORD);
    await click('Update Now');
    await driver.until(session!, `const t = document.querySelector('.update-notification-title'); return t && t.textContent === 'Update ready'`, 60_000);
    const { events, percents, errors: none } = await recorded();
    expect(none).toEqual([]);
    const size = statSync(next).size;
    expect(events[0]).toEqual({ event: 'Started', data: { contentLength: size } });
    expect(events.at(-1)).toEqual({ event: 'Finished', data: {} });
    const progress = events.slice(1, -1);
    expect(progress.every((e) => e.event === 'Progress')).toBe(true);
    expect(progress.reduce((sum, e) => sum + e.data.chunkLength, 0)).toBe(size);
    const shown = percents.map((p) => Number(p.replace('%', '')));
    expect(shown.some((p) => p > 0 && p < 100)).toBe(true);
    expect(shown).toEqual([...shown].sort((a, b) => a - b));
    expect(shown.at(-1)).toBe(100);
    expect(sha256(app)).toBe(sha256(next));
    expect(statSync(app).mode & 0o777).toBe(0o755);
    expect(readdirSync(appDir)).toEqual(['zama-cbt']);
    await expectNoticeWhole();
    grabScreen('update-ready');

    // The running process still runs the replaced file; "Restart Now" starts the new one.
    const pid = processOf(app);
    expect(pid).toBeDefined();
    expect(exeOf(pid!)).toBe(`${app} (deleted)`);
    const inspector = environmentOf(pid!, 'WEBKIT_INSPECTOR_SERVER');
    expect(inspector).toBeTruthy();
    await click('Restart Now');
    await expect.poll(() => exeOf(pid!), { timeout: 30_000 }).toBe(app);

    // Drive the restarted process: same process id, same arguments, the new version.
    const attached = await launchDriver({}, inspector);
    try {
      const newDriver = new WebDriver(attached.url);
      let restarted: Session | undefined;
      await expect
        .poll(async () => (restarted = await newDriver.attach().catch(() => undefined)), { timeout: 30_000, interval: 500 })
        .toBeDefined();
      expect(restarted!.capabilities.browserVersion).toBe(released.version);
      await newDriver.until(restarted!, 'return document.readyState === "complete" && !!document.getElementById("root")');
      expect(await newDriver.url(restarted!)).toMatch(/^app:\/\/localhost\//);
      expect(await callHost(newDriver, restarted!, 'plugin:app|version')).toEqual({ ok: true, value: released.version });
      // the sign-in screen names the version that runs
      await newDriver.until(
        restarted!,
        `const v = document.querySelector('.login-version'); return v && v.textContent === ${JSON.stringify(`v${released.version}`)}`,
      );
      // the new version checks the same feed and finds nothing newer than itself
      expect(await callHost(newDriver, restarted!, 'plugin:updater|check')).toEqual({ ok: true, value: null });
    } finally {
      process.kill(pid!, 'SIGTERM');
      await expect.poll(() => exeOf(pid!), { timeout: 10_000 }).toBeUndefined();
      await attached.stop();
      session = undefined; // went with the old process
    }
  });
});
