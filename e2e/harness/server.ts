// A fresh reference exam server per journey file: its own process on a free loopback port, a
// throwaway database (unless told to keep one) and the demo seed.
import { spawn, type ChildProcess } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { AdminApi } from './admin';
import { DEMO } from './demo';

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

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SERVER_MAIN = path.join(ROOT, 'exam-server/src/main.js');

// Servers still running when the test process ends (a test that failed before stop()).
const running = new Set<ChildProcess>();
process.once('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});

/** Starts a fresh exam server on a free loopback port with a throwaway database and the demo seed. */
/** How long a server may take to say it listens. */
const START_WITHIN_MS = 60_000;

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
  // A machine shared by several test runs can take long to start Node and open the database.
  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`exam server did not start within ${START_WITHIN_MS / 1000} s:\n${output}`));
    }, START_WITHIN_MS);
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
