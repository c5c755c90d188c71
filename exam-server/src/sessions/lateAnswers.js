// Answers that reached the server too late to count (after the session's time, or after its
// paper was handed in): never graded, but kept so that the invigilator can see them.

/** Records each late answer of a session with why it came too late. */
export function recordLateAnswers(db, { sessionId, responses, reason }) {
  const insert = db.prepare(
    'INSERT INTO late_answers (session_id, question_id, answer, reason, received_at) VALUES (?, ?, ?, ?, ?)',
  );
  const at = new Date().toISOString();
  db.transaction(() => {
    for (const r of responses) insert.run(sessionId, String(r.id), r.answer ?? null, reason, at);
  })();
}
