// A session's life: start (or the open one again), begin after the briefing wait, and the
// closing sweep that hands in papers whose closing time has passed.
import crypto from 'node:crypto';
import { conflict, forbidden } from '../errors.js';
import { examSettings, getExam, getExamType } from '../model.js';
import { accessRefusal, ownSession, paperToStart, windowRefusal } from './access.js';
import { waitRemaining } from './briefing.js';
import { clockTimeUsed } from './clock.js';
import { handInSaved } from './handIn.js';
import { OPEN_STATUSES, STATUS, getOverride, getSession, latestSession } from './rows.js';
import { announce, changeSession, sessionView } from './views.js';

/** Seconds after a paper's closing time before the server hands it in for the student. */
export const CLOSING_GRACE_SECS = 60;

const attemptsText = (limit) => (limit === 1 ? 'your only attempt' : `all ${limit} attempts`);

/**
 * The student's session for a paper type: the open one when there is one, otherwise a new
 * attempt once the access rules, the attempt limit and the paper's window allow it.
 */
export function startSession(app, student, input) {
  const { db, clock } = app;
  if (input.student !== student.id) throw forbidden('You can only start your own exam session.');
  const { exam, type } = paperToStart(db, student, input);
  const settings = examSettings(exam);
  const created = db.transaction(() => {
    const override = getOverride(db, student.id, type.id);
    const refusal = accessRefusal(student, settings, override);
    if (refusal) throw forbidden(refusal);
    const latest = latestSession(db, student.id, type.id);
    if (latest && OPEN_STATUSES.has(latest.status)) return { id: latest.id, isNew: false };
    if (latest?.status === STATUS.FLAGGED) {
      throw conflict('Your paper has been flagged for review by the invigilator. Please speak to your invigilator.');
    }
    const limit = override?.attempt_limit ?? settings.access.maxAttempts ?? 1;
    const used = latest ? Math.max(1, latest.attempt_number) : 0;
    if (latest && used >= limit) throw forbidden(`You have already used ${attemptsText(limit)} at this paper.`);
    const now = clock.now();
    const closed = windowRefusal(exam, type, settings, now);
    if (closed) throw forbidden(closed);
    const id = crypto.randomUUID();
    db.prepare(
      `INSERT INTO sessions (id, exam_id, exam_type_id, student_id, status, attempt_number, shuffle_seed,
        time_allowed_secs, extra_time_secs, created_at, updated_at)
       VALUES (?, ?, ?, ?, 'NOT_STARTED', ?, ?, ?, ?, ?, ?)`,
    ).run(
      id,
      exam.id,
      type.id,
      student.id,
      (latest?.attempt_number ?? 0) + 1,
      crypto.randomInt(1, 2 ** 31 - 1),
      type.time_allowed,
      override?.extra_time ?? 0,
      now,
      now,
    );
    return { id, isNew: true };
  })();
  if (created.isNew) announce(app, created.id);
  return sessionView(app, getSession(db, created.id));
}

/** Moves a session from the briefing into the paper, or resumes it; refused while the briefing wait runs. */
export function beginSession(app, student, sessionId) {
  const { db, clock } = app;
  const row = ownSession(app, student, sessionId);
  const settings = examSettings(getExam(db, row.exam_id));
  if (!OPEN_STATUSES.has(row.status)) throw conflict('This exam has already been handed in.');
  if (row.status === STATUS.NOT_STARTED) {
    const wait = waitRemaining(app, row, settings);
    if (wait > 0) {
      const waitSecs = Math.ceil(wait);
      throw forbidden(`Please keep reading the briefing. You can begin in ${waitSecs} seconds.`, {
        reason: 'BRIEFING_WAIT',
        waitSecs,
      });
    }
    const type = getExamType(db, row.exam_type_id);
    if (type.closes_at !== null && clock.now() >= type.closes_at) throw forbidden('This paper has closed.');
  }
  changeSession(app, row.id, () => {
    const now = clock.now();
    const current = getSession(db, row.id);
    // Each begin (a fresh start or a resume) restarts the client's count of time used from the
    // time used by the server's own clock up to the session's last change (its last save), so a
    // second begin never gives time back; the gap after that (a window closed, a power cut) is
    // not counted. A paused session stays paused from now on.
    const lastContact = Math.min(now, Math.max(current.baseline_at ?? 0, current.updated_at));
    const used = Math.min(
      current.time_allowed_secs + current.extra_time_secs,
      Math.max(current.time_used_secs, Math.floor(clockTimeUsed(current, lastContact))),
    );
    db.prepare(
      `UPDATE sessions SET status = CASE status WHEN 'NOT_STARTED' THEN 'ACTIVE' ELSE status END,
         began_at = COALESCE(began_at, ?), time_used_secs = MAX(time_used_secs, ?), used_at_begin = MAX(time_used_secs, ?),
         baseline_at = ?, paused_secs = 0, paused_at = CASE status WHEN 'PAUSED' THEN ? ELSE NULL END, updated_at = ?
       WHERE id = ?`,
    ).run(now, used, used, now, now, now, row.id);
  });
  return sessionView(app, getSession(db, row.id));
}

/**
 * Hands in, from their saved answers, the open sessions of papers that closed more than the
 * grace period ago and that say so (autoSubmitOnEnd). Not final: a page still open may send
 * its own hand-in with newer answers. Returns the session ids handed in.
 */
export function handInClosedPapers(app) {
  const { db, clock } = app;
  const now = clock.now();
  const due = db
    .prepare(
      `SELECT s.* FROM sessions s JOIN exam_types t ON t.id = s.exam_type_id
       WHERE s.status IN ('NOT_STARTED', 'ACTIVE', 'PAUSED') AND t.closes_at IS NOT NULL AND t.closes_at <= ?`,
    )
    .all(now - CLOSING_GRACE_SECS * 1000)
    .filter((row) => examSettings(getExam(db, row.exam_id)).timing.autoSubmitOnEnd !== false);
  for (const row of due) {
    changeSession(app, row.id, () => {
      const fresh = getSession(db, row.id);
      if (OPEN_STATUSES.has(fresh.status)) handInSaved(db, fresh, STATUS.SUBMITTED, 'closing', false, now);
    });
  }
  return due.map((r) => r.id);
}
