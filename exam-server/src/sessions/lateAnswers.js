// Answers that reached the server after a session closed to them (its time was up, or the
// invigilator or the closing sweep had handed it in). They are never marked; they are kept for
// the invigilator to see, at most the latest one per question of the paper, so a page that keeps
// sending cannot grow the table beyond the paper's size.
import { parseJson } from '../db.js';
import { questionIdsOf } from './answers.js';
import { getSession } from './rows.js';

export const LATE_REASON = Object.freeze({ TIME_UP: 'TIME_UP', HANDED_IN: 'HANDED_IN', PAUSED: 'SESSION_PAUSED' });

/**
 * Records the answers of `responses` that differ from what the session has saved (questions of
 * its paper only; a null is no answer). Returns how many were recorded.
 */
export function recordLateAnswers(db, { sessionId, responses, reason, now = Date.now() }) {
  const session = getSession(db, sessionId);
  if (!session || !Array.isArray(responses) || responses.length === 0) return 0;
  const known = questionIdsOf(db, session.exam_type_id);
  const saved = new Map(parseJson(session.responses_json, []).map((r) => [r.id, r.answer ?? null]));
  const latest = new Map();
  for (const r of responses) {
    if (known.has(r?.id) && typeof r.answer === 'string' && r.answer !== saved.get(r.id)) latest.set(r.id, r.answer);
  }
  if (latest.size === 0) return 0;
  const drop = db.prepare('DELETE FROM late_answers WHERE session_id = ? AND question_id = ?');
  const add = db.prepare(
    'INSERT INTO late_answers (session_id, question_id, answer, reason, received_at) VALUES (?, ?, ?, ?, ?)',
  );
  const at = new Date(now).toISOString();
  db.transaction(() => {
    for (const [questionId, answer] of latest) {
      drop.run(sessionId, questionId);
      add.run(sessionId, questionId, answer, String(reason), at);
    }
  })();
  return latest.size;
}

/** A session's late answers, oldest first, as the admin API shows them. */
export function lateAnswersOf(db, sessionId) {
  return db
    .prepare(
      `SELECT question_id AS questionId, answer, reason, received_at AS receivedAt
       FROM late_answers WHERE session_id = ? ORDER BY id`,
    )
    .all(sessionId);
}
