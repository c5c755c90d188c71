// The real host executable under Xvfb and a window manager, driven through WebKitWebDriver.
// scripts/test-host-e2e.sh builds the test-only host (automation allowed), starts Xvfb,
// openbox and the driver, and sets the variables below; without them this file is skipped.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startExamServer } from '../harness';
import { bridgeBundle, callHost, type CallOutcome } from './pageBridge';
import { grabScreen } from './screenGrab';
import { WebDriver, type Session } from './webdriver';

const DRIVER = process.env.HOST_E2E_DRIVER_URL;
const BINARY = process.env.HOST_E2E_BINARY ?? '';
const VERSION = (JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')) as { version: string })
  .version;

const SKELETON = /<div id="message"><\/div>\s*<div id="notification"><\/div>\s*<div id="overlay"><\/div>\s*<div id="root"><\/div>/;

describe.skipIf(!DRIVER)('the host window', () => {
  const driver = new WebDriver(DRIVER ?? '');
  let session: Session;

  function call(command: string, args: Record<string, unknown> = {}): Promise<CallOutcome> {
    return callHost(driver, session, command, args);
  }

  async function pageReady() {
    await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")');
  }

  beforeAll(async () => {
    session = await driver.start(BINARY, ['--automation']);
    await pageReady();
  });

  afterAll(async () => {
    if (session) await driver.end(session);
  });

  it('opens the window "ZAMA CBT" on the app origin, filling the screen', async () => {
    expect(session.capabilities.browserName).toBe('ZAMA CBT');
    expect(await driver.title(session)).toBe('ZAMA CBT');
    expect(await driver.url(session)).toBe('app://localhost/');
    // openbox has had time to place the window once the size settles
    const size = await driver.until<number[]>(
      session,
      'return innerWidth === screen.width && innerHeight === screen.height && [innerWidth, innerHeight, screen.width, screen.height]',
    );
    expect(size[0]).toBe(size[2]);
    expect(size[1]).toBe(size[3]);
    expect(await call('plugin:window|is_fullscreen')).toEqual({ ok: true, value: true });
    expect(await call('plugin:window|is_resizable')).toEqual({ ok: true, value: false });
    expect(await call('plugin:window|inner_size')).toEqual({ ok: true, value: { width: size[2], height: size[3] } });

    // a screenshot once the page has drawn something into #root
    await driver.until(session, 'return document.getElementById("root").childElementCount > 0');
    await new Promise((r) => setTimeout(r, 3000));
    grabScreen('window');
  });

  it('serves the page, its script and root files from the compiled-in table', async () => {
    const got = await driver.runAsync<{ type: string; status: number; body: string }[]>(
      session,
      `const done = arguments[arguments.length - 1];
       const script = document.querySelector('script[type="module"][src^="/static/js/"]').getAttribute('src');
       const get = (p) => fetch(p).then(async (r) => ({ type: r.headers.get('content-type'), status: r.status, body: await r.text() }));
       Promise.all([get('/'), get(script), get('/manifest.json'), get('/robots.txt'), get('/static/js/missing.deadbeef.js')]).then(done, (e) => done(String(e)));`,
    );
    const [index, script, manifest, robots, missing] = got;
    expect(index.type).toBe('text/html');
    expect(index.body).toMatch(SKELETON);
    expect(script.type).toBe('text/javascript');
    expect(script.body.length).toBeGreaterThan(1000);
    expect(manifest.type).toBe('application/json');
    expect(JSON.parse(manifest.body).name).toBe('ZAMA CBT');
    expect(robots.body).toContain('User-agent: *');
    // a missing file under /static/ gets the skeleton, not an error page
    expect(missing.status).toBe(200);
    expect(missing.type).toBe('text/html');
    expect(missing.body).toMatch(SKELETON);
  });

  it('serves every file of the build listing as itself', async () => {
    const listed = await driver.runAsync<{ path: string; type: string | null; status: number }[] | string>(
      session,
      `const done = arguments[arguments.length - 1];
       fetch('/asset-manifest.json').then((r) => r.json()).then((m) => Promise.all(
         Object.values(m.files).map((p) => fetch(p).then((r) => ({ path: p, type: r.headers.get('content-type'), status: r.status })))))
         .then(done, (e) => done(String(e)));`,
    );
    expect(Array.isArray(listed)).toBe(true);
    const rows = listed as { path: string; type: string | null; status: number }[];
    expect(rows.length).toBeGreaterThan(60); // script, styles and the KaTeX fonts at least
    for (const row of rows) {
      expect(row.status, row.path).toBe(200);
      // anything but the skeleton itself answered with HTML would be the fall-back, i.e. missing
      if (row.path !== '/index.html') expect(row.type, row.path).not.toBe('text/html');
    }
    const fonts = rows.filter((r) => /KaTeX_.*\.(woff2?|ttf)$/.test(r.path));
    expect(fonts.length).toBe(60);
    expect(fonts.every((r) => r.type === (r.path.endsWith('.ttf') ? 'application/font-sfnt' : 'application/font-woff'))).toBe(true);
  });

  it('reloads the page on a route such as /exam', async () => {
    await driver.run(session, 'window.__beforeReload = true; history.pushState({}, "", "/exam"); location.reload();');
    // The router may move a signed-out student on; the document itself was loaded from /exam.
    const loaded = await driver.until<string>(
      session,
      `return !window.__beforeReload && document.readyState === "complete" && !!document.getElementById("root") &&
        performance.getEntriesByType("navigation")[0].name`,
    );
    expect(loaded).toBe('app://localhost/exam');
    const ids = await driver.run<string[]>(session, 'return [...document.body.children].filter((e) => e.id).map((e) => e.id)');
    expect(ids).toEqual(['message', 'notification', 'overlay', 'root']);
    await driver.navigate(session, 'app://localhost/');
    await pageReady();
  });

  it('answers greet and refuses exit and window changes through the page bridge', async () => {
    expect(await driver.run(session, 'return typeof window.webkit')).toBe('undefined');
    const hello = await call('greet', { name: 'Ada' });
    expect(hello.ok).toBe(true);
    expect(String(hello.value)).toMatch(/^Hello, Ada!./);
    expect(await call('greet', {})).toMatchObject({ ok: false, error: expect.stringContaining('`name`') });
    expect(await call('plugin:process|exit')).toMatchObject({ ok: false, error: expect.stringContaining('not allowed') });
    expect(await call('plugin:window|set_fullscreen', { value: false })).toMatchObject({
      ok: false,
      error: expect.stringContaining('not allowed'),
    });
    expect(await call('plugin:window|is_fullscreen')).toEqual({ ok: true, value: true });
    expect(await call('plugin:window|title')).toEqual({ ok: true, value: 'ZAMA CBT' });
    expect(await call('plugin:app|version')).toEqual({ ok: true, value: VERSION });
    expect(await call('plugin:tray|new')).toMatchObject({ ok: false, error: expect.stringContaining('not supported by this host') });
  });

  it('gives a sub-frame no way to the host', async () => {
    const frame = await driver.runAsync<{ relay: boolean; webkit: string }>(
      session,
      `const done = arguments[arguments.length - 1];
       const f = document.createElement('iframe');
       f.srcdoc = '<p>inner</p>';
       f.onload = () => {
         const w = f.contentWindow;
         let relay = false;
         w.addEventListener('zama-host:present', () => { relay = true; });
         w.dispatchEvent(new w.CustomEvent('zama-host:probe'));
         const result = { relay, webkit: typeof w.webkit };
         f.remove();
         done(result);
       };
       document.body.appendChild(f);`,
    );
    expect(frame).toEqual({ relay: false, webkit: 'undefined' });
  });

  it('answers a malformed message with an error', async () => {
    const reply = await driver.runAsync<string>(
      session,
      `const done = arguments[arguments.length - 1];
       addEventListener('zama-host:reply', (e) => done(e.detail), { once: true });
       dispatchEvent(new CustomEvent('zama-host:invoke', { detail: JSON.stringify({ id: 77, message: '{"command":' }) }));`,
    );
    expect(JSON.parse(reply)).toMatchObject({ id: 77, ok: false, error: expect.stringContaining('malformed') });
  });

  it('refuses 100,000-deep and 50 MB messages and answers the next call at once', async () => {
    const started = Date.now();
    type Timed = CallOutcome & { ms: number };
    const timed = await driver.runAsync<Record<'deep' | 'deeper' | 'huge' | 'wide' | 'after', Timed>>(
      session,
      `const done = arguments[arguments.length - 1];
       if (!window.__hostBridge) (0, eval)(arguments[0]);
       const timed = async (send) => {
         const t = performance.now();
         const out = await send().then(
           (value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error.message) }));
         return { ...out, ms: Math.round(performance.now() - t) };
       };
       const invoke = (command, args) => () => window.__hostBridge.invoke(command, args);
       // The engine's JSON.stringify gives up long before 100,000 levels, so that message goes
       // to the relay as text, the way the page's module hands over every message.
       const raw = (message) => () => new Promise((resolve, reject) => {
         const id = 1e9;
         const onReply = (e) => {
           const reply = JSON.parse(e.detail);
           if (reply.id !== id) return;
           removeEventListener('zama-host:reply', onReply);
           reply.ok ? resolve(reply.value) : reject(new Error(reply.error));
         };
         addEventListener('zama-host:reply', onReply);
         dispatchEvent(new CustomEvent('zama-host:invoke', { detail: JSON.stringify({ id, message }) }));
       });
       let deep = 1;
       for (let i = 0; i < 25000; i++) deep = { a: deep };
       const deeper = '{"command":"greet","args":{"name":' + '['.repeat(100000) + '1' + ']'.repeat(100000) + '}}';
       (async () => ({
         deep: await timed(invoke('greet', { name: deep })),
         deeper: await timed(raw(deeper)),
         huge: await timed(invoke('greet', { name: 'x'.repeat(50 * 1024 * 1024) })),
         // under the relay's length limit, over the host's limit in UTF-8 bytes
         wide: await timed(invoke('greet', { name: '\u00e9'.repeat(600000) })),
         after: await timed(invoke('plugin:window|title')),
       }))().then(done, (e) => done(String(e)));`,
      await bridgeBundle(),
    );
    const elapsed = Date.now() - started;
    console.info(`bridge limits in the window (ms): ${JSON.stringify(timed)}, whole test ${elapsed}`);
    const tooDeep = 'malformed bridge message: nested deeper than 64 levels';
    expect(timed.deep).toMatchObject({ ok: false, error: tooDeep });
    expect(timed.deeper).toMatchObject({ ok: false, error: tooDeep });
    const tooLarge = 'malformed bridge message: larger than 1048576 bytes';
    expect(timed.huge).toMatchObject({ ok: false, error: tooLarge }); // refused by the relay
    expect(timed.wide).toMatchObject({ ok: false, error: tooLarge }); // refused by the host
    expect(timed.after).toMatchObject({ ok: true, value: 'ZAMA CBT' });
    expect(elapsed).toBeLessThan(10_000);
  });

  it('refuses numbers no screen has as window coordinates', async () => {
    for (const x of [1e300, -1e300, Number.NaN]) {
      expect(await call('plugin:window|monitor_from_point', { x, y: 0 })).toMatchObject({
        ok: false,
        error: expect.stringContaining('invalid args `x` for command `monitor_from_point`'),
      });
    }
    const inside = await call('plugin:window|monitor_from_point', { x: 10.5, y: 10 });
    expect(inside).toMatchObject({ ok: true, value: { position: { x: 0, y: 0 } } });
  });

  it('reaches the exam server from the app origin, with the authorization header', async () => {
    const server = await startExamServer();
    try {
      const reply = await driver.runAsync<{ status: number; body: string } | string>(
        session,
        `const done = arguments[arguments.length - 1];
         fetch(arguments[0] + '/graphql', {
           method: 'POST',
           headers: { 'content-type': 'application/json', authorization: 'Bearer not-a-token' },
           body: JSON.stringify({ query: '{ __typename }' }),
         }).then(async (r) => done({ status: r.status, body: await r.text() }), (e) => done(String(e)));`,
        server.url,
      );
      expect(reply).toMatchObject({ status: 200 });
      expect(JSON.parse((reply as { body: string }).body)).toMatchObject({ data: { __typename: 'Query' } });
    } finally {
      await server.stop();
    }
  });

  it('stays on the app origin when the page tries to navigate away', async () => {
    await driver.run(session, 'location.href = "http://127.0.0.1:9/elsewhere"');
    await new Promise((r) => setTimeout(r, 1000));
    expect(await driver.url(session)).toMatch(/^app:\/\/localhost\//);
  });

  it('keeps local storage across closing and starting the host again', async () => {
    const value = `kept-${Date.now()}`;
    await driver.run(session, 'localStorage.setItem("host-e2e", arguments[0])', value);
    await driver.closeWindow(session).catch(() => undefined);
    await driver.end(session);
    await new Promise((r) => setTimeout(r, 1500));  // the first host finishes its grace period

    session = await driver.start(BINARY, ['--automation']);
    await pageReady();
    expect(await driver.run(session, 'return localStorage.getItem("host-e2e")')).toBe(value);
  });
});
