// Password hashing (scrypt) on threads of its own that run at a lower scheduling priority than
// the rest of the server. A hall signing in together asks for a minute or more of CPU in hashes;
// at the same priority they took the cores from the event loop and from the disk syncs, and the
// saves of the students already writing waited behind them. Lowered, a hash runs on whatever CPU
// the saves leave: sign-ins take longer while the hall is busy, saves do not. The hash and its
// parameters are the same as anywhere else (crypto.scrypt).
import os from 'node:os';
import { Worker } from 'node:worker_threads';
import { concurrencyLimit } from './concurrencyLimit.js';

/** How much lower than the process the hashing threads run (added to its nice value, up to 19). */
export const HASHING_NICE = 10;

const HASHER = `
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const { parentPort, workerData } = require('node:worker_threads');
// On Linux a thread has an id of its own, and setpriority on it changes that thread alone.
let tid = null;
try {
  tid = Number(fs.readlinkSync('/proc/thread-self').split('/').pop());
  os.setPriority(tid, Math.min(19, os.getPriority(tid) + workerData.nice));
} catch {
  tid = null;
}
parentPort.postMessage({ ready: true, tid: tid === null ? null : tid, niced: tid !== null });
parentPort.on('message', ({ id, password, salt, keylen, options }) => {
  try {
    const key = crypto.scryptSync(password, salt, keylen, options);
    parentPort.postMessage({ id, key });
  } catch (e) {
    parentPort.postMessage({ id, error: e.message });
  }
});`;

function startHasher(nice) {
  const worker = new Worker(HASHER, { eval: true, workerData: { nice } });
  worker.unref();
  const pending = new Map();
  let nextId = 1;
  let started;
  const ready = new Promise((resolve, reject) => {
    started = { resolve, reject };
  });
  // Only `threads()` waits for it; a thread stopped before it started is no failure of its own.
  ready.catch(() => {});
  worker.on('message', (m) => {
    if (m.ready) return started.resolve({ tid: m.tid, niced: m.niced });
    const p = pending.get(m.id);
    pending.delete(m.id);
    if (m.error) p.reject(new Error(m.error));
    else p.resolve(Buffer.from(m.key));
  });
  const hasher = { dead: false };
  worker.once('exit', () => {
    hasher.dead = true;
    const gone = new Error('the password hashing thread stopped');
    started.reject(gone);
    for (const p of pending.values()) p.reject(gone);
    pending.clear();
  });
  worker.on('error', () => {
    /* followed by 'exit' */
  });
  return Object.assign(hasher, {
    ready,
    scrypt: (password, salt, keylen, options) =>
      new Promise((resolve, reject) => {
        if (hasher.dead) return reject(new Error('the password hashing thread stopped'));
        const id = nextId++;
        pending.set(id, { resolve, reject });
        worker.postMessage({ id, password, salt, keylen, options });
      }),
    close: () => worker.terminate(),
  });
}

/**
 * A pool of `size` hashing threads, started when first used. Where the threads' priority can be
 * lowered (Linux) every core may hash; elsewhere one core is left to the event loop.
 * @returns {{ scrypt: (password: string, salt: Buffer, keylen: number, options: object) => Promise<Buffer>,
 *   threads: () => Promise<Array<{ tid: number | null, niced: boolean }>>, close: () => Promise<void> }}
 */
export function createHashingThreads({
  size = process.platform === 'linux' ? os.availableParallelism() : Math.max(1, os.availableParallelism() - 1),
  nice = HASHING_NICE,
} = {}) {
  let hashers = null;
  let idle = [];
  const started = () => {
    if (!hashers) {
      hashers = Array.from({ length: size }, () => startHasher(nice));
      idle = [...hashers];
    }
    return hashers;
  };
  const limit = concurrencyLimit(size);
  return {
    scrypt(password, salt, keylen, options) {
      started();
      return limit(async () => {
        let hasher = idle.pop();
        // A thread that stopped (it failed) is replaced by a new one.
        if (hasher.dead) {
          const fresh = startHasher(nice);
          hashers[hashers.indexOf(hasher)] = fresh;
          hasher = fresh;
        }
        try {
          return await hasher.scrypt(password, salt, keylen, options);
        } finally {
          idle.push(hasher);
        }
      });
    },
    /** Each thread's id and whether its priority was lowered (starts them). */
    threads: () => Promise.all(started().map((h) => h.ready)),
    async close() {
      if (hashers) await Promise.all(hashers.map((h) => h.close()));
      hashers = null;
    },
  };
}
