import { describe, expect, it } from 'vitest';
import { migrate, openDatabase } from '../src/db.js';
import { seedDemo } from '../src/seed.js';
import { liveStats } from '../src/sessions/views.js';
import { DEMO } from './helpers.js';

const counted = (db) =>
  db.prepare('SELECT exam_type_id, status, n FROM session_counts WHERE n > 0 ORDER BY exam_type_id, status').all();
const counting = (db) =>
  db
    .prepare(
      'SELECT exam_type_id, status, COUNT(*) AS n FROM sessions GROUP BY exam_type_id, status ORDER BY exam_type_id, status',
    )
    .all();

/** A copy of one of the seed's sessions under a new id, with `status` and `typeId`. */
function copySession(db, id, status, typeId) {
  const from = db.prepare('SELECT id FROM sessions LIMIT 1').get().id;
  db.prepare(
    `INSERT INTO sessions (id, exam_id, exam_type_id, student_id, status, attempt_number, shuffle_seed,
       time_allowed_secs, created_at, updated_at)
     SELECT ?, exam_id, ?, student_id, ?, attempt_number + 100, shuffle_seed, time_allowed_secs, created_at, updated_at
     FROM sessions WHERE id = ?`,
  ).run(id, typeId, status, from);
}

describe('sessions counted by paper type and status', () => {
  const types = DEMO.exams.internal.types;
  const db = openDatabase(':memory:');
  seedDemo(db);

  it.each([
    ['a new session', (db) => copySession(db, 's-new', 'NOT_STARTED', types.objective)],
    ['a status change', (db) => db.prepare("UPDATE sessions SET status = 'ACTIVE' WHERE id = 's-new'").run()],
    [
      'a save (status untouched)',
      (db) => db.prepare("UPDATE sessions SET time_used_secs = 9 WHERE id = 's-new'").run(),
    ],
    ['a status set to itself', (db) => db.prepare("UPDATE sessions SET status = status WHERE id = 's-new'").run()],
    [
      'a move to another paper type with a new status',
      (db) =>
        db.prepare("UPDATE sessions SET status = 'PAUSED', exam_type_id = ? WHERE id = 's-new'").run(types.theory),
    ],
    ['a second session', (db) => copySession(db, 's-two', 'ACTIVE', types.theory)],
    ['a removed session', (db) => db.prepare("DELETE FROM sessions WHERE id = 's-new'").run()],
    [
      'a change rolled back',
      (db) => {
        try {
          db.transaction(() => {
            db.prepare("UPDATE sessions SET status = 'SUBMITTED' WHERE id = 's-two'").run();
            throw new Error('undone');
          })();
        } catch {
          /* rolled back */
        }
      },
    ],
  ])('match a count of the sessions after %s', (_, change) => {
    // Each case goes on from the ones before it, on one database.
    change(db);
    expect(counted(db)).toEqual(counting(db));
    const stats = liveStats(db, types.theory);
    expect(stats.total).toBe(
      db.prepare('SELECT COUNT(*) AS n FROM sessions WHERE exam_type_id = ?').get(types.theory).n,
    );
  });

  it.each([
    ['not there', 'DROP TABLE session_counts;'],
    ['left with wrong counts', 'UPDATE session_counts SET n = 99;'],
  ])('start from the sessions already stored when the schema gains them (a table of counts %s)', (_, before) => {
    const old = openDatabase(':memory:');
    seedDemo(old);
    copySession(old, 's-old', 'PAUSED', types.objective);
    old.exec(`DROP TRIGGER sessions_counted_in; DROP TRIGGER sessions_counted_out; DROP TRIGGER sessions_counted_moved;
      ${before}`);
    // Back to the schema before the counts (the ninth migration); the later ones run again too,
    // so what a later one adds with no "if not exists" is taken away first.
    old.exec('ALTER TABLE save_seats DROP COLUMN told_json;');
    old.pragma('user_version = 8');
    // Sessions stored under the old schema, then the migration.
    copySession(old, 's-older', 'ACTIVE', types.objective);
    migrate(old);
    expect(counted(old).length).toBeGreaterThan(0);
    expect(counted(old)).toEqual(counting(old));
    copySession(old, 's-newer', 'ACTIVE', types.objective);
    expect(counted(old)).toEqual(counting(old));
  });
});
