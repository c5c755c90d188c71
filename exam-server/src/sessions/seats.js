// What each signed-in computer (its token, the "seat") last saw of a session's answers: the
// answers the server gave it when it started or resumed the session, then those it sent in its
// last save taken; and the session's revision when it last learnt the server's answers (see
// answerChanges.js). A computer sends its whole list every time; an answer still as it last saw
// it is one its student did not change there, so it must not put back an answer that another
// computer has changed since. An answer it did change, that another computer changed too after
// it last learnt the answers, is the student's word on both: which came later is not known here,
// so the server keeps its own until that computer has seen it (it resumes the session) and sends
// its change again. A computer that never started or resumed the session (a new sign-in) has
// learnt nothing: every answer another sign-in changed is refused to it, with how long ago; where
// the session is closed and cannot be resumed, the same answer sent again after that refusal is
// the page's word that its own change is the later one.
import { parseJson } from '../db.js';
import { currentRevision, lastChange } from './answerChanges.js';

const answerOf = (value) => (value === undefined ? null : value);

/** The seat's record for a session, or null when this computer never started or saved it. */
export function readSeat(db, sessionId, seat) {
  if (!seat) return null;
  const row = db
    .prepare(
      `SELECT s.base_json, s.baseline_at, s.last_used_secs, s.told_json, r.seen_rev FROM save_seats s
       LEFT JOIN seat_revisions r ON r.session_id = s.session_id AND r.seat = s.seat
       WHERE s.session_id = ? AND s.seat = ?`,
    )
    .get(sessionId, seat);
  if (!row) return null;
  return {
    base: new Map(Object.entries(parseJson(row.base_json, {}))),
    baselineAt: row.baseline_at,
    lastUsedSecs: row.last_used_secs,
    // Null for a seat recorded before revisions were kept: its base alone tells what it saw.
    seenRev: row.seen_rev ?? null,
    // Null for a computer that started or resumed the session (or was recorded before this was
    // kept); otherwise, by question id, the revision of each change it was refused.
    told: parseJson(row.told_json, null),
  };
}

function writeSeat(db, sessionId, seat, base, baselineAt, lastUsedSecs, told) {
  db.prepare(
    `INSERT INTO save_seats (session_id, seat, base_json, baseline_at, last_used_secs, told_json)
     VALUES (?, ?, ?, ?, ?, ?)
     ON CONFLICT (session_id, seat) DO UPDATE SET base_json = excluded.base_json,
       baseline_at = excluded.baseline_at, last_used_secs = excluded.last_used_secs, told_json = excluded.told_json`,
  ).run(
    sessionId,
    seat,
    JSON.stringify(Object.fromEntries(base)),
    baselineAt ?? null,
    lastUsedSecs ?? null,
    told ? JSON.stringify(told) : null,
  );
}

function writeSeenRevision(db, sessionId, seat, rev) {
  db.prepare(
    `INSERT INTO seat_revisions (session_id, seat, seen_rev) VALUES (?, ?, ?)
     ON CONFLICT (session_id, seat) DO UPDATE SET seen_rev = excluded.seen_rev`,
  ).run(sessionId, seat, rev);
}

/** The seat was given these answers (the session's saved ones, as it starts or resumes). */
export function seatSaw(db, sessionId, seat, responses) {
  if (!seat) return;
  const base = new Map((responses ?? []).map((r) => [r.id, answerOf(r.answer)]));
  writeSeat(db, sessionId, seat, base, null, null, null);
  writeSeenRevision(db, sessionId, seat, currentRevision(db, sessionId));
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
 * True when another computer changed this answer after the seat last learnt the session's
 * answers: the server's answer is no longer the one the seat last saw, or its last change came
 * from elsewhere at a later revision. A seat the server has no record of is a sign-in that has
 * not started or resumed the session (the same computer signed in again, or sending at the next
 * sign-in answers it kept): it learnt none of the answers, and the server cannot tell the
 * computer's own earlier sign-ins from another computer, so any change from elsewhere counts;
 * the page knows when its own change was made and resumes to send it again where it is the later
 * one. A closed session cannot be resumed: there, a seat that never learnt the answers may send
 * again an answer it was refused, while that change is still the last (`closed`).
 */
function changedElsewhereSince(seatRecord, seat, serverAnswer, id, change, closed) {
  const fromElsewhere = change !== null && change.seat !== (seat ?? null);
  if (!seatRecord) return fromElsewhere;
  if (closed && fromElsewhere && seatRecord.told && seatRecord.told[id] === change.rev) return false;
  if (serverAnswer !== (seatRecord.base.has(id) ? seatRecord.base.get(id) : null)) return true;
  return fromElsewhere && seatRecord.seenRev !== null && change.rev > seatRecord.seenRev;
}

/**
 * The answers of `changedHere` (changed on this seat) that would replace an answer another
 * computer changed since this seat last learnt them, each with how long ago (seconds to the
 * millisecond, on the server's clock) that change was taken, or null when that is not recorded,
 * and its revision. A missing answer never replaces anything, nor does one equal to the
 * server's. `closed`: the session is no longer open, so it cannot be resumed.
 */
export function answeredElsewhere(db, sessionId, seat, seatRecord, changedHere, onServer, now, closed = false) {
  if (!seat) return [];
  const contested = [];
  for (const entry of changedHere) {
    if (typeof entry.answer !== 'string') continue;
    const serverAnswer = answerOf(onServer.get(entry.id));
    if (entry.answer === serverAnswer) continue;
    const change = lastChange(db, sessionId, entry.id);
    if (!changedElsewhereSince(seatRecord, seat, serverAnswer, entry.id, change, closed)) continue;
    // Not rounded down: a page that changed its answer a moment after this change must not be
    // told the other is the later one.
    const changedSecsAgo = change ? Math.max(0, now - change.changedAt) / 1000 : null;
    contested.push({ id: entry.id, changedSecsAgo, rev: change?.rev ?? null });
  }
  return contested;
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

/**
 * After a save taken from the seat: what it sent is what it now holds. An answer refused to it
 * (`contested`, see answeredElsewhere: question id to the revision of the other change) keeps
 * what the seat last saw, so sending it again is refused again until the seat has learnt the
 * server's answer; a seat that never learnt the answers notes the refusal (see
 * changedElsewhereSince).
 */
export function seatSent(db, sessionId, seat, seatRecord, incoming, baselineAt, timeUsedSecs, contested = new Map()) {
  if (!seat) return;
  const base = new Map(seatRecord?.base ?? []);
  for (const r of incoming) {
    // A missing answer changes nothing on the server: the seat still knows the one it saw.
    if (contested.has(r.id) || (answerOf(r.answer) === null && base.get(r.id) != null)) continue;
    base.set(r.id, answerOf(r.answer));
  }
  const sameBegin = seatRecord && seatRecord.baselineAt === (baselineAt ?? null);
  const last = sameBegin && typeof seatRecord.lastUsedSecs === 'number' ? seatRecord.lastUsedSecs : null;
  const used = typeof timeUsedSecs === 'number' && Number.isFinite(timeUsedSecs) ? timeUsedSecs : null;
  const told = seatRecord && !seatRecord.told ? null : { ...seatRecord?.told };
  if (told) for (const [id, rev] of contested) if (rev !== null) told[id] = rev;
  writeSeat(db, sessionId, seat, base, baselineAt, used === null ? last : Math.max(last ?? used, used), told);
  // A computer first known by its saves has learnt no answers of the session: every change made
  // elsewhere is news to it until it resumes.
  if (!seatRecord) writeSeenRevision(db, sessionId, seat, 0);
}
