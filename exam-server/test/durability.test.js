import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { openDatabase } from '../src/db.js';
import { createDurability } from '../src/durability.js';
import { getSession } from '../src/sessions/rows.js';
import { BEGIN_EXAM_SESSION, SAVE_EXAM_SESSION, START_EXAM_SESSION } from '../../src/components/query/operations.ts';
import { DEMO, startTestServer, tokenFor } from './helpers.js';

const tick = () => new Promise((r) => setImmediate(r));

describe('the durability barrier', () => {
  let dir;
  let db;
  afterEach(() => {
    db?.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  function database() {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'durability-'));
    db = openDatabase(path.join(dir, 'exam.sqlite'));
    db.exec('CREATE TABLE t (v INTEGER)');
    return db;
  }
  const write = () => db.prepare('INSERT INTO t (v) VALUES (1)').run();

  it('holds each waiter until a sync begun after its commit ends, and shares one sync among the commits made meanwhile', async () => {
    database();
    const syncs = [];
    const barrier = createDurability(db, undefined, {
      fdatasync: (fd) => new Promise((resolve, reject) => syncs.push({ fd, resolve, reject })),
    });
    expect(db.pragma('synchronous', { simple: true })).toBe(1); // NORMAL: the barrier syncs instead

    write();
    const first = barrier.sync().then(() => 'first');
    let settled = null;
    first.then((v) => (settled = v));
    await tick();
    expect(syncs).toHaveLength(1);
    expect(settled).toBe(null);

    // Three requests commit while the first sync runs: they wait for one more, not for three.
    const later = [];
    for (let i = 0; i < 3; i += 1) {
      write();
      later.push(barrier.sync());
    }
    syncs[0].resolve();
    expect(await first).toBe('first');
    await tick();
    expect(syncs).toHaveLength(2);
    syncs[1].resolve();
    await Promise.all(later);

    // Nothing new written: no sync at all.
    await barrier.sync();
    expect(syncs).toHaveLength(2);
    expect(fs.fstatSync(syncs[0].fd).ino).toBe(fs.statSync(`${db.name}-wal`).ino);
    await barrier.close();
  });

  it('turns a failed sync into a failed wait, and syncs again for the next commit', async () => {
    database();
    let fail = true;
    const barrier = createDurability(db, undefined, {
      fdatasync: async () => {
        if (fail) throw new Error('EIO');
      },
    });
    write();
    await expect(barrier.sync()).rejects.toThrow('EIO');
    fail = false;
    write();
    await expect(barrier.sync()).resolves.toBeUndefined();
    await barrier.close();
  });

  it('syncs the real WAL file on its own thread', async () => {
    database();
    const barrier = createDurability(db);
    write();
    await barrier.sync();
    await barrier.close();
    expect(db.prepare('SELECT COUNT(*) AS n FROM t').get().n).toBe(1);
  });
});

describe('the server', () => {
  it('answers a save only once the barrier lets it through, with the save already committed', async () => {
    const server = await startTestServer();
    try {
      const token = await tokenFor(server, DEMO.students.tunde);
      const exam = DEMO.exams.internal;
      const input = { exam: exam.id, examType: exam.types.objective, student: DEMO.students.tunde.id };
      const { sessionId } = (await server.gql(START_EXAM_SESSION, { input }, token)).body.data.startExamSession;
      server.app.clock.advance(11);
      await server.gql(BEGIN_EXAM_SESSION, { input: { sessionId } }, token);

      let open;
      const gate = new Promise((resolve) => (open = resolve));
      const real = server.app.durability;
      server.app.durability = { sync: () => gate, close: () => real.close() };
      const answer = { subjectId: DEMO.papers.objectiveMaths, sectionId: 'sec-om-a', id: 'q-om-1', answer: '144' };
      let replied = false;
      const saved = server
        .gql(SAVE_EXAM_SESSION, { input: { sessionId, responses: [answer], timeUsedSecs: 5 } }, token)
        .then((r) => ((replied = true), r));
      await new Promise((r) => setTimeout(r, 300));
      expect(replied).toBe(false);
      expect(JSON.parse(getSession(server.db, sessionId).responses_json)).toEqual([answer]);
      open();
      expect((await saved).body.data.saveExamSession.id).toBe(sessionId);
    } finally {
      await server.close();
    }
  });
});
