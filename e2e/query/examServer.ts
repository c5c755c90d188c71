// Starts a fresh reference exam server on a free loopback port with its own
// database, for the server-link journeys. (The shared harness in e2e/harness does
// the same for browser journeys; these tests drive the page modules directly.)
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { randomBytes } from 'node:crypto';
import { fileURLToPath } from 'node:url';

export interface ExamServer {
  url: string;
  /** Calls the invigilator/test API: `admin('POST', '/admin/live/drop')`. */
  admin(method: string, route: string, body?: unknown): Promise<{ status: number; body: unknown }>;
  stop(): Promise<void>;
}

const MAIN = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../exam-server/src/main.js');

export async function startExamServer(extraEnv: Record<string, string> = {}): Promise<ExamServer> {
  const dir = mkdtempSync(path.join(tmpdir(), 'zama-query-'));
  const adminToken = randomBytes(16).toString('hex');
  const child: ChildProcess = spawn(process.execPath, [MAIN], {
    env: {
      ...process.env,
      EXAM_SERVER_PORT: '0',
      EXAM_SERVER_HOST: '127.0.0.1',
      EXAM_SERVER_DB: path.join(dir, 'exam.sqlite'),
      EXAM_SERVER_ADMIN_TOKEN: adminToken,
      ...extraEnv,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`exam server did not start:\n${log}`)), 20_000);
    const onData = (chunk: Buffer) => {
      log += chunk.toString();
      const match = /listening on (http:\/\/[^\s]+)/.exec(log);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    };
    child.stdout?.on('data', onData);
    child.stderr?.on('data', onData);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`exam server exited with ${code}:\n${log}`));
    });
  });

  return {
    url,
    async admin(method, route, body) {
      const res = await fetch(`${url}${route}`, {
        method,
        headers: { authorization: `Bearer ${adminToken}`, 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await res.text();
      let parsed: unknown = text;
      try {
        parsed = JSON.parse(text);
      } catch {
        /* not JSON: keep the text */
      }
      return { status: res.status, body: parsed };
    },
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
