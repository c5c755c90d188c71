// The start and stop of a journey file: its exam server and its pages. A server or page lives as
// long as what opened it: opened outside any test (a beforeAll, or `setUpJourney`'s options), it
// stays until the file's tests are all done; opened in a test or a beforeEach, it goes after
// that test. Either way a test that fails half-way leaves nothing running.
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { closeFileChromium, openApp, type OpenApp, type OpenAppOptions } from './browser';
import { startExamServer, type ExamServer, type StartExamServerOptions } from './server';

export interface JourneyOptions {
  /** The file's exam server, started before the first test (the default: the demo seed as it is).
   *  false: none; tests start their own with `startServer`. */
  server?: StartExamServerOptions | false;
  /** "file": one page for every test of the file; "test": a fresh page (a new context of the
   *  file's Chromium) per test.
   *  Otherwise tests open one with `openApp` when they need it. */
  app?: 'file' | 'test';
}

export interface Journey {
  /** The server started last; throws when none runs. */
  readonly server: ExamServer;
  /** The page opened last; throws when none is open. */
  readonly app: OpenApp;
  startServer(opts?: StartExamServerOptions): Promise<ExamServer>;
  /** Opens the built page in a new context of the file's Chromium, pointed at the current server. */
  openApp(opts?: OpenAppOptions): Promise<OpenApp>;
}

type Close = () => Promise<void>;

/** Registers the file's beforeAll/afterAll (and beforeEach/afterEach) hooks; call at the top of the file. */
export function setUpJourney(options: JourneyOptions = {}): Journey {
  const forFile: Close[] = [];
  const forTest: Close[] = [];
  let inTest = false;
  // Open now, oldest first; the getters hand out the newest.
  const servers: ExamServer[] = [];
  const apps: OpenApp[] = [];
  const forget = <T>(list: T[], item: T) => list.splice(list.indexOf(item), 1);

  // Last opened, first closed: a page before the server it talks to.
  async function closeAll(list: Close[]) {
    const failures: unknown[] = [];
    while (list.length > 0) await list.pop()!().catch((error) => failures.push(error));
    if (failures.length > 0) throw failures[0];
  }

  const journey: Journey = {
    get server() {
      const server = servers.at(-1);
      if (!server) throw new Error('no exam server runs: setUpJourney() starts one unless told `server: false`');
      return server;
    },
    get app() {
      const app = apps.at(-1);
      if (!app) throw new Error("no page is open: call the journey's openApp() or use `app: 'file' | 'test'`");
      return app;
    },
    async startServer(opts = {}) {
      const started = await startExamServer(opts);
      servers.push(started);
      (inTest ? forTest : forFile).push(async () => {
        forget(servers, started);
        await started.stop();
      });
      return started;
    },
    async openApp(opts = {}) {
      const opened = await openApp(journey.server, opts);
      apps.push(opened);
      (inTest ? forTest : forFile).push(async () => {
        forget(apps, opened);
        await opened.close();
      });
      return opened;
    },
  };

  beforeAll(async () => {
    if (options.server !== false) await journey.startServer(options.server || {});
    if (options.app === 'file') await journey.openApp();
  });
  beforeEach(async () => {
    inTest = true;
    if (options.app === 'test') await journey.openApp();
  });
  afterEach(async () => {
    inTest = false;
    await closeAll(forTest);
  });
  afterAll(async () => {
    try {
      await closeAll(forFile);
    } finally {
      await closeFileChromium();
    }
  });

  return journey;
}
