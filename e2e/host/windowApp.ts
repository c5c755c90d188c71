// The real host window for a journey: a WebKitWebDriver of the test's own (so its local storage
// starts empty, in a home folder of its own), the test build of the host started through it, and
// the journey kit's Student on its page. One exam server per file listens on the port the test
// page was built for (HOST_E2E_SERVER_PORT, set by scripts/test-host-e2e.sh).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { startExamServer, type ExamServer, type StartExamServerOptions } from '../harness/server';
import type { Student } from '../harness/student';
import { startOwnDriver, type OwnDriver } from './ownDriver';
import { WebDriver, type Session } from './webdriver';
import { windowStudent } from './windowStudent';

export const WINDOW_BINARY = process.env.HOST_E2E_BINARY ?? '';
export const WINDOW_SERVER_PORT = process.env.HOST_E2E_SERVER_PORT;
/** Whether this run can open the window: skip the file's tests when not. */
export const canOpenWindow = Boolean(WINDOW_BINARY && WINDOW_SERVER_PORT && process.env.DISPLAY);

export interface HostWindow {
  student: Student;
  driver: WebDriver;
  session: Session;
  own: OwnDriver;
  home: string;
  /** kill -9 of the whole application (host, engine, driver), as a power cut. */
  kill(): Promise<void>;
  /** Ends the session and the driver; the home folder stays until the file ends. */
  close(): Promise<void>;
}

/** Starts the host window with local storage in `home` (a fresh folder unless given). */
export async function openWindow(home = fs.mkdtempSync(path.join(os.tmpdir(), 'zama-window-'))): Promise<HostWindow> {
  const own = await startOwnDriver(home);
  const driver = new WebDriver(own.url);
  let session: Session;
  try {
    session = await driver.start(WINDOW_BINARY, ['--automation']);
    await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")', 30_000);
  } catch (error) {
    await own.killGroup().catch(() => undefined);
    throw error;
  }
  let gone = false;
  return {
    student: windowStudent(own.url, session.id),
    driver,
    session,
    own,
    home,
    async kill() {
      gone = true;
      await own.killGroup();
    },
    async close() {
      if (gone) return;
      gone = true;
      await driver.end(session, 10_000);
      await own.killGroup().catch(() => undefined);
    },
  };
}

export interface WindowJourney {
  readonly server: ExamServer;
  /** Opens a window; it is closed after the test that opened it. */
  open(home?: string): Promise<HostWindow>;
}

/** The file's exam server on the test page's port, and windows closed after each test. */
export function setUpWindowJourney(serverOptions: StartExamServerOptions = {}): WindowJourney {
  let server: ExamServer | undefined;
  const windows: HostWindow[] = [];
  const homes = new Set<string>();
  beforeAll(async () => {
    if (!canOpenWindow) return;
    server = await startExamServer({ ...serverOptions, env: { ...serverOptions.env, EXAM_SERVER_PORT: WINDOW_SERVER_PORT! } });
  });
  afterEach(async () => {
    while (windows.length > 0) await windows.pop()!.close();
  });
  afterAll(async () => {
    await server?.stop();
    for (const home of homes) fs.rmSync(home, { recursive: true, force: true });
  });
  return {
    get server() {
      if (!server) throw new Error('no exam server runs for this file');
      return server;
    },
    async open(home) {
      const opened = await openWindow(home);
      windows.push(opened);
      homes.add(opened.home);
      return opened;
    },
  };
}
