// WAL checkpoints on a thread of their own. SQLite copies the WAL back into the database file
// (a checkpoint) from the connection that commits, once the WAL passes 1,000 pages: on the
// event loop, with a sync of the WAL and one of the database file, every second or two for a
// hall of a thousand. Here a second connection, on a worker thread, checkpoints every few seconds
// without blocking the server's connection (a passive checkpoint takes no lock a writer waits
// for), and the server's own checkpoint is left as a backstop for a WAL the thread could not keep
// short. Once a checkpoint has copied every page, the next commit starts the WAL over from its
// beginning, and that commit syncs the WAL's new header to disk (so that a power cut cannot
// leave old frames to be replayed): a sync on the event loop, which waits as long as the disk
// takes to flush (a few ms, seconds on a disk shared with heavy writers). Checkpoints four times
// a second made 2.4-2.65 such syncs a second in a hall of a thousand; every two seconds, 0.42
// (exam-server/README.md, capacity), and a page written many times over is copied once a round.
import { createRequire } from 'node:module';
import { Worker } from 'node:worker_threads';

const CHECKPOINTER = `
const { parentPort, workerData } = require('node:worker_threads');
const Database = require(workerData.driver);
const db = new Database(workerData.file, { fileMustExist: true });
// A checkpoint syncs the WAL before it copies from it, and the database file before the WAL may
// be written over.
db.pragma('synchronous = NORMAL');
/** True when the WAL was copied to its end with no commit since the round before. */
function checkpoint() {
  let before = -1;
  // Again while commits came in during the last one (each copies only what is new), so that one
  // copies everything and the WAL can start over.
  for (let i = 0; i < workerData.rounds; i += 1) {
    const [r] = db.pragma('wal_checkpoint(PASSIVE)');
    if (r.busy) return false;
    if (r.log === before) return r.checkpointed === r.log;
    before = r.log;
  }
  return false;
}
// Due everyMs after the last checkpoint that reached the WAL's end; one that did not (commits
// kept coming, or the thread was kept off the CPU) is tried again at the next poll, so the WAL
// does not grow towards the server connection's backstop.
let done = performance.now();
const timer = setInterval(() => {
  if (performance.now() - done < workerData.everyMs) return;
  try {
    if (checkpoint()) done = performance.now();
  } catch (e) {
    parentPort.postMessage({ error: e.message });
  }
}, Math.min(workerData.everyMs, 250));
parentPort.on('message', () => {
  clearInterval(timer);
  db.close();
  process.exit(0);
});`;

/** Time between two checkpoints of the thread. */
export const CHECKPOINT_EVERY_MS = 2000;

/** The server's own checkpoint, in pages of WAL: only when the thread has fallen far behind. */
export const BACKSTOP_PAGES = 10_000;

/**
 * Checkpoints the WAL of `db` (opened from a file in WAL mode) on a thread of its own.
 * @returns {{ close: () => Promise<void> }}
 */
export function startCheckpoints(db, { everyMs = CHECKPOINT_EVERY_MS, rounds = 10, log = console.error } = {}) {
  if (db.memory) return { close: async () => {} };
  db.pragma(`wal_autocheckpoint = ${BACKSTOP_PAGES}`);
  const driver = createRequire(import.meta.url).resolve('better-sqlite3');
  const worker = new Worker(CHECKPOINTER, { eval: true, workerData: { file: db.name, driver, everyMs, rounds } });
  worker.unref();
  worker.on('message', ({ error }) => log('WAL checkpoint failed:', error));
  worker.on('error', (e) => log('the checkpoint thread failed:', e));
  const exited = new Promise((resolve) => worker.once('exit', resolve));
  return {
    async close() {
      worker.postMessage('stop');
      await exited;
    },
  };
}
