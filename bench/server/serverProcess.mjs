// The reference exam server as a process of its own on loopback (so that it can be measured, or
// killed outright and started again on the same database and port).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

const MAIN = fileURLToPath(new URL('../../exam-server/src/main.js', import.meta.url));

/**
 * Starts `node [nodeArgs] exam-server/src/main.js` with `env` (EXAM_SERVER_*; port 0 unless
 * given) and resolves once it listens.
 * @returns {Promise<{ url: string, port: number, pid: number, output: () => string,
 *   kill: (signal?: string) => Promise<void>, stop: () => Promise<void> }>}
 */
export async function startServerProcess(env, { timeoutMs = 60_000, nodeArgs = [] } = {}) {
  const child = spawn(process.execPath, [...nodeArgs, MAIN], {
    env: { ...process.env, EXAM_SERVER_PORT: '0', EXAM_SERVER_HOST: '127.0.0.1', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (c) => (output += c));
  child.stderr.on('data', (c) => (output += c));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`the exam server did not start within ${timeoutMs} ms:\n${output}`));
    }, timeoutMs);
    const look = () => {
      const m = /listening on (http:\/\/[\d.]+:\d+)/.exec(output);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    };
    child.stdout.on('data', look);
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`the exam server ended (${code ?? signal}) before it listened:\n${output}`));
    });
  });
  const end = async (signal) => {
    if (child.exitCode === null && child.signalCode === null) child.kill(signal);
    await exited;
  };
  return {
    url,
    port: Number(new URL(url).port),
    pid: child.pid,
    output: () => output,
    /** Ends the process with `signal` (SIGKILL: no chance to close anything) and waits for it. */
    kill: (signal = 'SIGKILL') => end(signal),
    /** A clean stop (SIGTERM). */
    stop: () => end('SIGTERM'),
  };
}

const TICKS_PER_SEC = 100; // USER_HZ on Linux

/** CPU seconds (user + system) a process has used so far, from /proc. */
export function cpuSecs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SEC;
}

/** A process's resident memory in MiB, from /proc. */
export function rssMiB(pid) {
  const m = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? Number(m[1]) / 1024 : 0;
}
