// Handing a paper in: by the student with their last answers, or from the saved answers when
// the server (violations, closing time) or the invigilator does it for them.
import { parseJson } from '../db.js';
import { badInput, conflict, forbidden } from '../errors.js';
import { ownSession } from './access.js';
import { checkResponses, mergeAnswers, questionIdsOf, timeUsedFrom } from './answers.js';
import { markSession, presentSessionResult } from './marking.js';
import { STATUS, getSession } from './rows.js';
import { changeSession } from './views.js';

const MAX_PAPERS = 200;

/** Each section's question ids in the order the student saw them, from the hand-in's nesting. */
function seenOrderOf(papers) {
  const seenOrder = new Map();
  for (const p of papers)
    for (const section of p.answers) {
      if (section.length > 0)
        seenOrder.set(
          section[0].sectionId,
          section.map((r) => r.id),
        );
    }
  return seenOrder;
}

/**
 * The student's hand-in. A paper already handed in by the student (or by the violation
 * limit) answers with its stored result again, so a retried hand-in whose first reply
 * was lost still reaches the result screen.
 */
export function submitSession(app, student, input) {
  const { db, clock } = app;
  if (input.student !== student.id) throw forbidden('You can only hand in your own paper.');
  if (!input.sessionId) throw badInput('This hand-in does not name an exam session. Please reload and try again.');
  if (input.responses.length > MAX_PAPERS) throw badInput('Too many papers in one hand-in.');
  const nested = input.responses.flatMap((p) => p.answers.flat());
  checkResponses(nested);
  const row = ownSession(app, student, input.sessionId);
  changeSession(app, row.id, () => {
    const current = getSession(db, row.id);
    if (current.finalized === 1) return;
    if (current.status === STATUS.NOT_STARTED) throw conflict('This exam has not begun yet.');
    // Answers to questions outside the paper are dropped rather than refused: a hand-in is never lost to them.
    const answers = mergeAnswers(
      parseJson(current.responses_json, []),
      nested,
      questionIdsOf(db, current.exam_type_id),
    );
    const used = Math.max(current.time_used_secs, timeUsedFrom(current, input.timeTaken));
    const result = markSession(db, current, answers, {
      paperIds: input.responses.map((p) => p.question),
      seenOrder: seenOrderOf(input.responses),
      timeTaken: Math.max(used, current.time_used_secs),
    });
    const now = clock.now();
    db.prepare(
      `UPDATE sessions SET status = CASE status WHEN 'FLAGGED' THEN 'FLAGGED' ELSE 'SUBMITTED' END,
         responses_json = ?, result_json = ?, finalized = 1, handed_in_by = COALESCE(handed_in_by, 'student'),
         submitted_at = COALESCE(submitted_at, ?), time_used_secs = MAX(time_used_secs, ?), time_taken = ?,
         updated_at = ? WHERE id = ?`,
    ).run(JSON.stringify(answers), JSON.stringify(result), now, used, result.timeTaken, now, row.id);
  });
  const { grades, review, timeTaken } = presentSessionResult(app, getSession(db, row.id));
  return { grades, review, timeTaken };
}

/**
 * Hands a paper in from its saved answers (violation limit, closing time, invigilator), inside
 * the caller's transaction. Not `finalized` leaves room for the student's own hand-in to follow.
 */
export function handInSaved(db, row, status, by, finalized, now) {
  const result = markSession(db, row, parseJson(row.responses_json, []), { timeTaken: row.time_used_secs });
  db.prepare(
    `UPDATE sessions SET status = ?, result_json = ?, finalized = ?, handed_in_by = ?,
       submitted_at = COALESCE(submitted_at, ?), time_taken = ?, updated_at = ? WHERE id = ?`,
  ).run(status, JSON.stringify(result), finalized ? 1 : 0, by, now, row.time_used_secs, now, row.id);
}
