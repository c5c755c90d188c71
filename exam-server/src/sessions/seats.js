// What each signed-in computer (its token, the "seat") last saw of a session's answers: the
// answers the server gave it when it started or resumed the session, then those it sent in its
// last save taken. A computer sends its whole list every time; an answer still as it last saw it
// is one its student did not change there, so it must not put back an answer that another
// computer has changed since.
import { parseJson } from '../db.js';

const answerOf = (value) => (value === undefined ? null : value);

/** The seat's record for a session, or null when this computer never started or saved it. */
export function readSeat(db, sessionId, seat) {
  if (!seat) return null;
  const row = db.prepare('SELECT * FROM save_seats WHERE session_id = ? AND seat = ?').get(sessionId, seat);
  if (!row) return null;
  return {
    base: new Map(Object.entries(parseJson(row.base_json, {}))),
    baselineAt: row.baseline_at,
    lastUsedSecs: row.last_used_secs,
  };
}

function writeSeat(db, sessionId, seat, base, baselineAt, lastUsedSecs) {
  db.prepare(
    `INSERT INTO save_seats (session_id, seat, base_json, baseline_at, last_used_secs) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT (session_id, seat) DO UPDATE SET base_json = excluded.base_json,
       baseline_at = excluded.baseline_at, last_used_secs = excluded.last_used_secs`,
  ).run(sessionId, seat, JSON.stringify(Object.fromEntries(base)), baselineAt ?? null, lastUsedSecs ?? null);
}

/** The seat was given these answers (the session's saved ones, as it starts or resumes). */
export function seatSaw(db, sessionId, seat, responses) {
  if (!seat) return;
  const base = new Map((responses ?? []).map((r) => [r.id, answerOf(r.answer)]));
  writeSeat(db, sessionId, seat, base, null, null);
}

/**
 * True when the seat did not change this answer since it last saw it: the value it sends is the
 * one it was given or sent last time. A seat the server has no record of changed everything.
 */
export function unchangedHere(seatRecord, entry) {
  if (!seatRecord || !seatRecord.base.has(entry.id)) return false;
  return seatRecord.base.get(entry.id) === answerOf(entry.answer);
}

/**
 * True when a save from this seat was sent before one already taken from it: both counted from
 * the same begin, and this one counts less time used. (Saves of one page go one at a time; the
 * last one as a window closes may overtake the one still on its way.)
 */
export function olderThanTaken(seatRecord, baselineAt, timeUsedSecs) {
  if (!seatRecord || seatRecord.baselineAt !== (baselineAt ?? null)) return false;
  if (typeof seatRecord.lastUsedSecs !== 'number' || typeof timeUsedSecs !== 'number') return false;
  return timeUsedSecs < seatRecord.lastUsedSecs;
}

/** After a save taken from the seat: what it sent is what it now holds. */
export function seatSent(db, sessionId, seat, seatRecord, incoming, baselineAt, timeUsedSecs) {
  if (!seat) return;
  const base = new Map(seatRecord?.base ?? []);
  for (const r of incoming) base.set(r.id, answerOf(r.answer));
  const sameBegin = seatRecord && seatRecord.baselineAt === (baselineAt ?? null);
  const last = sameBegin && typeof seatRecord.lastUsedSecs === 'number' ? seatRecord.lastUsedSecs : null;
  const used = typeof timeUsedSecs === 'number' && Number.isFinite(timeUsedSecs) ? timeUsedSecs : null;
  writeSeat(db, sessionId, seat, base, baselineAt, used === null ? last : Math.max(last ?? used, used));
}
