import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { BACKSTOP_PAGES, startCheckpoints } from '../src/checkpoints.js';
import { openDatabase } from '../src/db.js';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const PAGE = 4096;

describe('checkpoints on their own thread', () => {
  let dir;
  afterEach(() => fs.rmSync(dir, { recursive: true, force: true }));

  it('keep the WAL short while the server connection commits without checkpointing, and lose nothing', async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'checkpoints-'));
    const file = path.join(dir, 'exam.sqlite');
    const db = openDatabase(file);
    db.exec('CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB)');
    const checkpoints = startCheckpoints(db, { everyMs: 20 });
    expect(db.pragma('wal_autocheckpoint', { simple: true })).toBe(BACKSTOP_PAGES);
    const insert = db.prepare('INSERT INTO t (v) VALUES (randomblob(?))');
    // 6,000 pages in 1,500 commits, a few at a time as requests come, then a pause, as in a hall.
    const commits = 1500;
    for (let i = 0; i < commits; i += 1) {
      db.transaction(() => {
        for (let k = 0; k < 4; k += 1) insert.run(PAGE - 100);
      })();
      if (i % 25 === 24) await sleep(5);
    }
    // Without the thread the WAL would hold every page written (the backstop is further off).
    const walPages = fs.statSync(`${file}-wal`).size / PAGE;
    expect(walPages).toBeLessThan(commits * 4 * 0.5);
    await checkpoints.close();
    db.close();

    const again = openDatabase(file);
    try {
      expect(again.pragma('integrity_check', { simple: true })).toBe('ok');
      expect(again.prepare('SELECT COUNT(*) AS n FROM t').get().n).toBe(commits * 4);
    } finally {
      again.close();
    }
  });
});
