// When each answer of a session last changed, and from which signed-in computer (seat): a
// revision counted per session, beside the server's clock. Two computers that both changed an
// answer cannot tell from their own copies which of them the student gave later; these records
// let the server see that it happened (see seats.js) and tell the page how long ago the other
// change was taken.

/** The session's revision now: that of its answers' latest change, 0 before any. */
export function currentRevision(db, sessionId) {
  return db.prepare('SELECT MAX(rev) AS rev FROM answer_changes WHERE session_id = ?').get(sessionId)?.rev ?? 0;
}

/** The last change of one answer: `{ rev, seat, changedAt }`, or null when none is recorded. */
export function lastChange(db, sessionId, questionId) {
  const row = db
    .prepare('SELECT rev, seat, changed_at FROM answer_changes WHERE session_id = ? AND question_id = ?')
    .get(sessionId, String(questionId));
  return row ? { rev: row.rev, seat: row.seat, changedAt: row.changed_at } : null;
}

/** Records the answers one request changed, all under the session's next revision. */
export function recordChanges(db, sessionId, seat, questionIds, now) {
  if (questionIds.length === 0) return;
  const rev = currentRevision(db, sessionId) + 1;
  const upsert = db.prepare(
    `INSERT INTO answer_changes (session_id, question_id, rev, seat, changed_at) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT (session_id, question_id) DO UPDATE SET rev = excluded.rev, seat = excluded.seat,
       changed_at = excluded.changed_at`,
  );
  for (const id of questionIds) upsert.run(sessionId, String(id), rev, seat ?? null, now);
}
