// Acknowledged means on disk, with one disk sync for many commits. SQLite commits into the WAL
// file without syncing it (synchronous NORMAL: a killed process loses nothing, since the data is
// in the kernel's hands, but a power cut could take the last commits). Before the server answers
// a request that wrote, `sync()` waits until the WAL holds its commit on disk: one fdatasync of
// the WAL covers every commit made before it began, so the requests that arrive while one runs
// share the next. The sync runs on a thread of its own, never on the event loop (which keeps
// serving meanwhile) nor behind password hashing. Requests reach that thread through shared
// memory: when a sync ends and more were asked for meanwhile, the next starts at once, without
// waiting for the event loop to hear of the first; one sync at a time, each covering every
// commit asked about before it began.
import fs from 'node:fs';
import path from 'node:path';
import { createHistogram } from 'node:perf_hooks';
import { Worker } from 'node:worker_threads';

// Shared slots: the latest sync asked for (a count that wraps), the WAL's descriptor, stop.
const ASKED = 0;
const FD = 1;
const STOP = 2;

const SYNCER = `
const fs = require('node:fs');
const { parentPort, workerData } = require('node:worker_threads');
const shared = new Int32Array(workerData.shared);
let done = 0;
for (;;) {
  Atomics.wait(shared, ${ASKED}, done);
  if (Atomics.load(shared, ${STOP}) === 1) break;
  const asked = Atomics.load(shared, ${ASKED});
  const began = performance.now();
  try {
    fs.fdatasyncSync(Atomics.load(shared, ${FD}));
    parentPort.postMessage({ upTo: asked, ms: performance.now() - began });
  } catch (e) {
    parentPort.postMessage({ upTo: asked, error: e.message });
  }
  done = asked;
}`;

/** A thread that syncs a file descriptor of this process whenever asked, one sync at a time. */
function startSyncer(onDone) {
  const shared = new Int32Array(new SharedArrayBuffer(3 * Int32Array.BYTES_PER_ELEMENT));
  const worker = new Worker(SYNCER, { eval: true, workerData: { shared: shared.buffer } });
  worker.unref();
  worker.on('message', onDone);
  const exited = new Promise((resolve) => worker.once('exit', resolve));
  let stopped = false;
  worker.once('exit', () => {
    if (!stopped) onDone({ upTo: Atomics.load(shared, ASKED), error: 'the sync thread stopped' });
  });
  return {
    /** Asks for a sync of `fd` that begins after now; returns the ask's number. */
    ask(fd) {
      Atomics.store(shared, FD, fd);
      const asked = (Atomics.add(shared, ASKED, 1) + 1) | 0;
      Atomics.notify(shared, ASKED);
      return asked;
    },
    async close() {
      stopped = true;
      Atomics.store(shared, STOP, 1);
      Atomics.add(shared, ASKED, 1);
      Atomics.notify(shared, ASKED);
      await exited;
    },
  };
}

/** The same asks served on the event loop by `fdatasync(fd)` (a promise): a stand-in for the thread in tests. */
function loopSyncer(fdatasync, onDone) {
  let asked = 0;
  let done = 0;
  let running = false;
  let fd = null;
  async function run() {
    running = true;
    while (asked !== done) {
      const upTo = asked;
      const began = performance.now();
      try {
        await fdatasync(fd);
        onDone({ upTo, ms: performance.now() - began });
      } catch (e) {
        onDone({ upTo, error: e.message });
      }
      done = upTo;
    }
    running = false;
  }
  return {
    ask(f) {
      fd = f;
      asked = (asked + 1) | 0;
      if (!running) run();
      return asked;
    },
    close: async () => {},
  };
}

/** How long the disk syncs took (every one of them): their number, p50/p95/max ms, and the requests that waited for them. */
function syncTimes() {
  // In µs, from 1 µs to an hour.
  const times = createHistogram({ lowest: 1, highest: 3.6e9, figures: 3 });
  let waits = 0;
  const ms = (us) => us / 1000;
  return {
    add(took, waiters) {
      times.record(Math.min(3.6e9, Math.max(1, Math.round(took * 1000))));
      waits += waiters;
    },
    summary() {
      const syncs = times.count;
      if (syncs === 0) return { syncs, waits, p50Ms: 0, p95Ms: 0, maxMs: 0 };
      return { syncs, waits, p50Ms: ms(times.percentile(50)), p95Ms: ms(times.percentile(95)), maxMs: ms(times.max) };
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
  let walFd = null;
  let durable = written();
  // Requests waiting for a sync, in the order they asked: { asked, upTo, resolve, reject }.
  let waiting = [];

  function settle({ upTo, ms, error }) {
    // Every request that asked no later than the sync began (the asks' numbers wrap).
    const covered = waiting.filter((w) => ((w.asked - upTo) | 0) <= 0);
    if (covered.length === 0) return;
    waiting = waiting.filter((w) => ((w.asked - upTo) | 0) > 0);
    if (error) {
      const failure = new Error(`the database could not be synced to disk: ${error}`);
      for (const w of covered) w.reject(failure);
      return;
    }
    times.add(ms, covered.length);
    for (const w of covered) {
      durable = Math.max(durable, w.upTo);
      w.resolve();
    }
  }
  const syncer = fdatasync ? loopSyncer(fdatasync, settle) : startSyncer(settle);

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

  return {
    /** Resolves once every commit made so far is on disk (at once when nothing new was written). */
    sync() {
      // Everything counted here has committed: transactions never stay open across an await.
      const upTo = written();
      if (upTo <= durable) return Promise.resolve();
      return new Promise((resolve, reject) => {
        try {
          if (walFd === null) openWal();
        } catch (e) {
          reject(e);
          return;
        }
        waiting.push({ upTo, resolve, reject, asked: syncer.ask(walFd) });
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
