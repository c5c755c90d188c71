// Acknowledged means on disk, with one disk sync for many commits. SQLite commits into the WAL
// file without syncing it (synchronous NORMAL: a killed process loses nothing, since the data is
// in the kernel's hands, but a power cut could take the last commits). Before the server answers
// a request that wrote, `sync()` waits until the WAL holds its commit on disk: one fdatasync of
// the WAL covers every commit made before it began, so the requests that arrive while one runs
// share the next. The sync runs on a thread of its own, never on the event loop (which keeps
// serving meanwhile) nor behind password hashing on the shared thread pool.
import fs from 'node:fs';
import path from 'node:path';
import { Worker } from 'node:worker_threads';

const SYNCER = `
const fs = require('node:fs');
const { parentPort } = require('node:worker_threads');
parentPort.on('message', ({ id, fd }) => {
  try {
    fs.fdatasyncSync(fd);
    parentPort.postMessage({ id });
  } catch (e) {
    parentPort.postMessage({ id, error: e.message });
  }
});`;

/** A thread that runs fdatasync on a file descriptor of this process when asked. */
function startSyncer() {
  const worker = new Worker(SYNCER, { eval: true });
  worker.unref();
  const pending = new Map();
  let nextId = 1;
  worker.on('message', ({ id, error }) => {
    const p = pending.get(id);
    pending.delete(id);
    if (error) p.reject(new Error(`the database could not be synced to disk: ${error}`));
    else p.resolve();
  });
  return {
    fdatasync: (fd) =>
      new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { resolve, reject });
        worker.postMessage({ id, fd });
      }),
    close: () => worker.terminate(),
  };
}

/** How long the disk syncs took: their number, p50/p95/max ms, and the requests that waited for them. */
function syncTimes() {
  const KEPT = 10_000;
  const times = [];
  let syncs = 0;
  let waits = 0;
  return {
    add(ms, waiters) {
      // The latest ones once there are many.
      times[syncs % KEPT] = ms;
      syncs += 1;
      waits += waiters;
    },
    summary() {
      const sorted = [...times].sort((a, b) => a - b);
      const pick = (q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))] : 0);
      return { syncs, waits, p50Ms: pick(0.5), p95Ms: pick(0.95), maxMs: sorted.at(-1) ?? 0 };
    },
  };
}

/**
 * The durability barrier of a database opened in WAL mode from `file` (none for ':memory:').
 * `fdatasync` stands in for the sync thread in tests.
 * @returns {{ sync: () => Promise<void>, close: () => Promise<void>, stats: () => object }}
 */
export function createDurability(db, file = db.name, { fdatasync } = {}) {
  const times = syncTimes();
  if (file === ':memory:' || db.memory) return { sync: async () => {}, close: async () => {}, stats: times.summary };
  // From here on the barrier does the syncing that each commit did by itself (synchronous FULL).
  db.pragma('synchronous = NORMAL');
  const changes = db.prepare('SELECT total_changes() AS n');
  const written = () => changes.get().n;
  const syncer = fdatasync ? { fdatasync, close: async () => {} } : startSyncer();
  let walFd = null;
  let durable = written();
  let waiting = [];
  let flushing = false;

  function openWal() {
    // The WAL exists from the first commit on and is kept (emptied, never removed) while the
    // database is open. Its directory entry is synced once, so the file itself survives a power cut.
    walFd = fs.openSync(`${file}-wal`, 'r+');
    const dir = fs.openSync(path.dirname(file), 'r');
    try {
      fs.fsyncSync(dir);
    } finally {
      fs.closeSync(dir);
    }
  }

  async function flush() {
    flushing = true;
    while (waiting.length > 0) {
      const batch = waiting;
      waiting = [];
      // Everything counted here has committed: transactions never stay open across an await.
      const upTo = written();
      try {
        if (walFd === null) openWal();
        const began = performance.now();
        await syncer.fdatasync(walFd);
        times.add(performance.now() - began, batch.length);
        durable = Math.max(durable, upTo);
        for (const w of batch) w.resolve();
      } catch (e) {
        for (const w of batch) w.reject(e);
      }
    }
    flushing = false;
  }

  return {
    /** Resolves once every commit made so far is on disk (at once when nothing new was written). */
    sync() {
      if (written() <= durable) return Promise.resolve();
      return new Promise((resolve, reject) => {
        waiting.push({ resolve, reject });
        if (!flushing) flush();
      });
    },
    /** The disk syncs so far: how many, how long they took, how many requests they let through. */
    stats: times.summary,
    async close() {
      await syncer.close();
      if (walFd !== null) fs.closeSync(walFd);
    },
  };
}
