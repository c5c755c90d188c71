// A build without an update key (what `make run` builds) has no update check at all: with a newer
// release on its loopback feed, the window asks the feed nothing, shows no notice, and the check
// answers nothing. HOST_E2E_KEYLESS_BINARY is the test build linked without its key.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFeedServer, type FeedServer } from './feedServer';
import { callHost } from './pageBridge';
import { WebDriver, type Session } from './webdriver';

const DRIVER = process.env.HOST_E2E_DRIVER_URL ?? '';
const KEYLESS = process.env.HOST_E2E_KEYLESS_BINARY ?? '';
const RELEASE_DIR = process.env.HOST_E2E_RELEASE_DIR ?? '';
const FEED_PORT = Number(process.env.HOST_E2E_FEED_PORT ?? 0);

describe.skipIf(!DRIVER || !KEYLESS || !RELEASE_DIR || !FEED_PORT)('a build without an update key', () => {
  const driver = new WebDriver(DRIVER);
  let session: Session | undefined;
  let feeds: FeedServer;

  beforeAll(async () => {
    const released = JSON.parse(readFileSync(path.join(RELEASE_DIR, 'latest.json'), 'utf8'));
    const url = new URL((Object.values(released.platforms)[0] as { url: string }).url);
    feeds = await startFeedServer(FEED_PORT, readFileSync(path.join(RELEASE_DIR, path.basename(url.pathname))), url.pathname);
    feeds.setFeed(released);
  });

  afterAll(async () => {
    if (session) await driver.end(session);
    await feeds?.stop();
  });

  it('never asks its feed for a newer release and shows no notice', async () => {
    session = await driver.start(KEYLESS, ['--automation']);
    await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")');
    // the page checks at start; give a request the time the keyed build needs to make one
    await new Promise((r) => setTimeout(r, 3000));
    expect(await callHost(driver, session, 'plugin:updater|check')).toEqual({ ok: true, value: null });
    expect(await driver.run(session, `return !!document.querySelector('.update-notification')`)).toBe(false);
    expect(feeds.requests).toEqual([]);
  });
});
