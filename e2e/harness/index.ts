// Helpers for browser journeys: a fresh reference exam server per test file, the built
// page served against it in Chromium, sign-in, invigilator actions and fault injection.
import { spawn, type ChildProcess } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
// @ts-expect-error -- plain JavaScript module of the exam server (no type declarations)
import { DEMO as SEED_DEMO } from '../../exam-server/src/seed.js';
// @ts-expect-error -- plain JavaScript build helper
import { buildE2EPage, E2E_DIST, PLACEHOLDERS, ROOT } from './buildPage.mjs';

export interface DemoStudent {
  id: string;
  studentId: string;
  password: string;
  firstName: string;
  lastName: string;
  hasSeenExamGuide: boolean;
}

/** The demo seed: accounts (ada, tunde, chioma, musa, grace, emeka), exams, papers, exam codes. */
export const DEMO = SEED_DEMO as {
  school: { id: string; name: string };
  system: string;
  classNames: string[];
  students: Record<'ada' | 'tunde' | 'chioma' | 'musa' | 'grace' | 'emeka', DemoStudent>;
  exams: {
    internal: { id: string; name: string; types: { objective: string; theory: string } };
    entrance: { id: string; name: string; types: { entrance: string } };
  };
  papers: Record<
    'objectiveMaths' | 'objectiveEnglish' | 'objectivePhysics' | 'theoryMaths' | 'theoryEnglish' | 'entrance',
    string
  >;
  subjects: Record<'maths' | 'english' | 'physics' | 'biology' | 'entrance', string>;
  examCode: string;
  spareExamCodes: string[];
  history: { released: string; scheduled: string; manual: string };
};

export type SessionStatus = 'NOT_STARTED' | 'ACTIVE' | 'PAUSED' | 'SUBMITTED' | 'FLAGGED';

/** A session as the admin API and the live channel show it. */
export interface LiveSessionRow {
  id: string;
  sessionId: string;
  studentId: string;
  studentNumber: string | null;
  studentName: string | null;
  examId: string;
  examTypeId: string;
  status: SessionStatus;
  attemptNumber: number;
  timeAllowedSecs: number;
  extraTimeSecs: number;
  timeUsedSecs: number;
  questionsAnswered: number;
  totalQuestions: number;
  violations: number;
  /** When the session was last begun or resumed. */
  lastBeganAt: string | null;
  submittedAt: string | null;
  updatedAt: string | null;
}

export interface SessionDetail extends LiveSessionRow {
  responses: { subjectId: string | null; sectionId: string | null; id: string; answer: string | null }[];
  lastTarget: { subject: number; section: number; question: number } | null;
}

export interface FaultRule {
  /** Operation name or root field ("saveExamSession"); "*" or absent for every operation. */
  operation?: string;
  mode: 'http503' | 'drop' | 'error' | 'delay';
  /** How many matching requests it applies to; every one when absent. */
  count?: number;
  /** For mode "error": the extensions.code and message of the GraphQL error. */
  code?: string;
  message?: string;
  /** For mode "delay". */
  delayMs?: number;
}

export interface SessionFilter {
  /** The student's record id ("stu-ada") or login ID ("KMC001"). */
  studentId?: string;
  examTypeId?: string;
  examId?: string;
  status?: SessionStatus;
}

export class AdminApi {
  constructor(
    private readonly url: string,
    private readonly token: string,
  ) {}

  async request<T = unknown>(method: string, route: string, body?: unknown): Promise<T> {
    const res = await fetch(`${this.url}/admin${route}`, {
      method,
      headers: {
        authorization: `Bearer ${this.token}`,
        ...(body === undefined ? {} : { 'content-type': 'application/json' }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = (await res.json().catch(() => null)) as T & { error?: string };
    if (!res.ok) throw new Error(`admin ${method} ${route}: ${res.status} ${reply?.error ?? ''}`);
    return reply;
  }

  sessions(filter: SessionFilter = {}): Promise<LiveSessionRow[]> {
    const q = new URLSearchParams(Object.entries(filter).filter(([, v]) => v) as [string, string][]);
    return this.request('GET', `/sessions?${q}`);
  }
  session(id: string): Promise<SessionDetail> {
    return this.request('GET', `/sessions/${encodeURIComponent(id)}`);
  }
  /** The student's most recently changed session (optionally of one paper type), or null. */
  async findSession(filter: SessionFilter): Promise<LiveSessionRow | null> {
    return (await this.sessions(filter))[0] ?? null;
  }
  /** Polls until a session matching the filter exists (and has the status, when given). */
  async waitForSession(filter: SessionFilter, timeoutMs = 15_000): Promise<LiveSessionRow> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const row = await this.findSession(filter);
      if (row) return row;
      if (Date.now() > deadline)
        throw new Error(`no session matching ${JSON.stringify(filter)} within ${timeoutMs} ms`);
      await new Promise((r) => setTimeout(r, 200));
    }
  }
  pause = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/pause`);
  resume = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/resume`);
  extend = (sessionId: string, secs: number) =>
    this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/extend`, { secs });
  submit = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/submit`);
  flag = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/flag`);

  addFault = (rule: FaultRule) => this.request('POST', '/faults', rule);
  /** The next `count` calls of the operation fail as a passing problem: HTTP 503 or a dropped connection. */
  failNext = (operation: string, count = 1, how: 'http503' | 'drop' = 'http503') =>
    this.addFault({ operation, count, mode: how });
  /** The next `count` calls (every call when absent) get a GraphQL error with this code. */
  failPermanently = (operation: string, code: string, message: string, count?: number) =>
    this.addFault({ operation, mode: 'error', code, message, count });
  /** Delays replies (of one operation, or of every operation when none is named). */
  delay = (delayMs: number, operation?: string, count?: number) =>
    this.addFault({ operation, mode: 'delay', delayMs, count });
  clearFaults = () => this.request('DELETE', '/faults');

  /** Cuts every live connection; clients reconnect by themselves unless `permanent`. */
  dropLiveConnections = (opts: { permanent?: boolean } = {}) =>
    this.request<{ dropped: number }>('POST', '/live/drop', opts);
  /** Refuses new live connections for `ms` milliseconds. */
  blockLive = (ms: number) => this.request('POST', '/live/block', { ms });
  /** Moves the server's clock forward (briefing waits, paper windows, release dates). */
  advanceClock = (secs: number) => this.request('POST', '/clock/advance', { secs });
  /** Deep-merges into an exam's settings record (timing, access, behavior, grading, security, monitoring). */
  patchExamSettings = (examId: string, patch: Record<string, unknown>) =>
    this.request('PATCH', `/exams/${examId}/settings`, patch);
  patchExam = (
    examId: string,
    patch: { acceptResponses?: boolean; resultsReleased?: boolean; releasesOn?: string | number | null },
  ) => this.request('PATCH', `/exams/${examId}`, patch);
  patchExamType = (
    typeId: string,
    patch: {
      opensAt?: string | number | null;
      closesAt?: string | number | null;
      isActive?: boolean;
      timeAllowed?: number;
    },
  ) => this.request('PATCH', `/exam-types/${typeId}`, patch);
  setOverride = (o: {
    studentId: string;
    examTypeId: string;
    extraTime?: number | null;
    attemptLimit?: number | null;
    allowAccess?: boolean | null;
  }) => this.request('PUT', '/overrides', o);
  flags = () => this.request<unknown[]>('GET', '/flags');
  /** Server status, with the number of open live connections. */
  health = () => this.request<{ ok: boolean; clockOffsetSecs: number; liveConnections: number }>('GET', '/health');
  /** Hands in papers whose closing time passed a minute ago (the server also does so every 15 s). */
  sweep = () => this.request<{ handedIn: string[] }>('POST', '/sweep');
}

export interface ExamServer {
  /** Base URL, e.g. http://127.0.0.1:41234 (GraphQL at /graphql, live channel at /socket-io). */
  url: string;
  adminToken: string;
  admin: AdminApi;
  /** Everything the server printed so far. */
  output(): string;
  stop(): Promise<void>;
}

export interface StartExamServerOptions {
  /** Extra environment for the server process. */
  env?: Record<string, string>;
  /** Seed the demo school (default true). */
  seed?: boolean;
  /** Settings merged into the running internal exam before the test starts (e.g. a shorter briefing wait). */
  internalExamSettings?: Record<string, unknown>;
  /** Keep the database file at this path instead of a throwaway one (for restart tests). */
  dbPath?: string;
}

const SERVER_MAIN = path.join(ROOT, 'exam-server/src/main.js');

// Servers still running when the test process ends (a test that failed before stop()).
const running = new Set<ChildProcess>();
process.once('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});

/** Starts a fresh exam server on a free loopback port with a throwaway database and the demo seed. */
export async function startExamServer(opts: StartExamServerOptions = {}): Promise<ExamServer> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zama-e2e-server-'));
  const adminToken = crypto.randomBytes(24).toString('hex');
  const child: ChildProcess = spawn(process.execPath, [SERVER_MAIN], {
    cwd: ROOT,
    env: {
      ...process.env,
      EXAM_SERVER_PORT: '0',
      EXAM_SERVER_HOST: '127.0.0.1',
      EXAM_SERVER_DB: opts.dbPath ?? path.join(dir, 'exam.sqlite'),
      EXAM_SERVER_ADMIN_TOKEN: adminToken,
      EXAM_SERVER_ALLOWED_ORIGINS: 'http://127.0.0.1:*,http://localhost:*',
      EXAM_SERVER_SEED: opts.seed === false ? 'none' : 'demo',
      ...opts.env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  running.add(child);
  child.once('exit', () => running.delete(child));
  let output = '';
  const exited = new Promise<number | null>((resolve) => child.once('exit', (code) => resolve(code)));
  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`exam server did not start within 20 s:\n${output}`));
    }, 20_000);
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const m = /listening on (http:\/\/[\d.]+:\d+)/.exec(output);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    };
    child.stdout!.on('data', onData);
    child.stderr!.on('data', (c: Buffer) => (output += c.toString()));
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`exam server exited (${code}) before listening:\n${output}`));
    });
  });
  const admin = new AdminApi(url, adminToken);
  if (opts.internalExamSettings) await admin.patchExamSettings(DEMO.exams.internal.id, opts.internalExamSettings);
  let stopped = false;
  return {
    url,
    adminToken,
    admin,
    output: () => output,
    async stop() {
      if (stopped) return;
      stopped = true;
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
        await exited;
        clearTimeout(killer);
      }
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.map': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
};

let buildChecked = false;
/** Builds dist-e2e/ when it is missing (scripts/test-e2e.sh builds it once per run). */
export function ensureE2EPage(): string {
  if (!buildChecked) {
    if (!fs.existsSync(path.join(E2E_DIST, 'index.html'))) buildE2EPage();
    buildChecked = true;
  }
  return E2E_DIST;
}

function rewriteAddresses(text: string, serverUrl: string): string {
  return text
    .split(PLACEHOLDERS.server)
    .join(serverUrl)
    .split(PLACEHOLDERS.socket)
    .join(serverUrl)
    .split(PLACEHOLDERS.probePrimary)
    .join(serverUrl)
    .split(PLACEHOLDERS.probeFallback)
    .join(serverUrl);
}

/** Every file of the build, read at once (a rebuild during the test then changes nothing). */
function snapshotBuild(root: string, serverUrl: string): Map<string, Buffer> {
  const files = new Map<string, Buffer>();
  const walk = (dir: string) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (!entry.name.endsWith('.map')) {
        let body = fs.readFileSync(full);
        if (/\.(js|html)$/.test(entry.name)) body = Buffer.from(rewriteAddresses(body.toString('utf8'), serverUrl));
        files.set('/' + path.relative(root, full).split(path.sep).join('/'), body);
      }
    }
  };
  walk(root);
  if (!files.has('/index.html'))
    throw new Error(`${root} holds no index.html: rebuild with node e2e/harness/buildPage.mjs`);
  return files;
}

/** Serves dist-e2e over HTTP with the exam server's address in the scripts; unknown paths get index.html. */
export async function servePage(serverUrl: string): Promise<{ url: string; close(): Promise<void> }> {
  const files = snapshotBuild(ensureE2EPage(), serverUrl);
  const httpServer = http.createServer((req, res) => {
    let pathname = '/';
    try {
      pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://page.local').pathname);
    } catch {
      // a malformed escape: answer with the page
    }
    const name = files.has(pathname) ? pathname : '/index.html';
    res.writeHead(200, {
      'content-type': CONTENT_TYPES[path.extname(name)] ?? 'application/octet-stream',
      'cache-control': 'no-store',
    });
    res.end(req.method === 'HEAD' ? undefined : files.get(name));
  });
  await new Promise<void>((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
  const { port } = httpServer.address() as { port: number };
  return {
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise<void>((resolve) => {
        httpServer.closeAllConnections();
        httpServer.close(() => resolve());
      }),
  };
}

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export interface OpenApp {
  browser: Browser;
  context: BrowserContext;
  page: Page;
  /** The page's own origin, e.g. http://127.0.0.1:40123. */
  url: string;
  /** Console errors and uncaught page errors seen so far. */
  errors: string[];
  close(): Promise<void>;
}

/** Opens the built page, pointed at `server`, in a new headless Chromium. */
export async function openApp(
  server: Pick<ExamServer, 'url'>,
  opts: { path?: string; viewport?: { width: number; height: number } } = {},
): Promise<OpenApp> {
  const site = await servePage(server.url);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
  const context = await browser.newContext({ viewport: opts.viewport ?? { width: 1366, height: 768 } });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  await page.goto(site.url + (opts.path ?? '/'));
  return {
    browser,
    context,
    page,
    url: site.url,
    errors,
    async close() {
      await browser.close().catch(() => undefined);
      await site.close();
    },
  };
}

/** Signs in through the sign-in form and waits for the dashboard. */
export async function signIn(page: Page, who: { studentId: string; password: string }): Promise<void> {
  if (!/\/$/.test(new URL(page.url()).pathname)) await page.goto(new URL('/', page.url()).toString());
  await page.getByPlaceholder('Student Id').fill(who.studentId);
  await page.getByPlaceholder('Password').fill(who.password);
  await page.getByRole('button', { name: 'Login', exact: true }).click();
  await page.waitForURL('**/dashboard', { timeout: 15_000 });
}
