// Handing a paper in: by the student with their last answers, or from the saved answers when
// the server (violations, closing time) or the invigilator does it for them.
import { parseJson } from '../db.js';
import { badInput, conflict, forbidden } from '../errors.js';
import { getExamType } from '../model.js';
import { ownSession } from './access.js';
import { checkResponses, mergeAnswers, questionIdsOf, timeUsedFrom } from './answers.js';
import { SAVE_REFUSAL, saveRefusal } from './clock.js';
import { LATE_REASON, recordLateAnswers } from './lateAnswers.js';
import { markSession, presentSessionResult } from './marking.js';
import { OPEN_STATUSES, STATUS, getSession } from './rows.js';
import { answeredElsewhere, readSeat, unchangedHere } from './seats.js';
import { changeSession } from './views.js';

const MAX_PAPERS = 200;
const MAX_SECTIONS = 1000;
const MAX_ANSWERS = 5000;

/**
 * The hand-in's answers as one list, its sizes checked before anything is flattened or
 * compared: papers, sections and answers in all, and each answer's length.
 */
function handInAnswers(papers) {
  if (papers.length > MAX_PAPERS) throw badInput('Too many papers in one hand-in.');
  let sections = 0;
  let answers = 0;
  for (const p of papers) {
    sections += p.answers.length;
    for (const section of p.answers) answers += section.length;
  }
  if (sections > MAX_SECTIONS || answers > MAX_ANSWERS) throw badInput('Too many answers in one request.');
  const flat = papers.flatMap((p) => p.answers.flat());
  checkResponses(flat);
  return flat;
}

/** Each question's first place in the hand-in: the order the student saw. */
function seenOrderOf(answers) {
  const seen = new Map();
  for (const r of answers) if (!seen.has(r.id)) seen.set(r.id, seen.size);
  return seen;
}

/**
 * Why this hand-in may no longer change the saved answers (a late-answer reason), or null. A
 * paused session refuses the hand-in altogether (the error is thrown).
 */
function closedTo(db, row, now) {
  if (row.handed_in_by !== null) return LATE_REASON.HANDED_IN;
  const refusal = saveRefusal(row, getExamType(db, row.exam_type_id), now);
  if (!refusal) return null;
  if (refusal.extensions?.reason === SAVE_REFUSAL.PAUSED) {
    throw forbidden('Your exam is paused. You can hand it in once the invigilator resumes it.', {
      reason: SAVE_REFUSAL.PAUSED,
    });
  }
  return LATE_REASON.TIME_UP;
}

/**
 * The student's hand-in. A paper already handed in by the student (or by the violation
 * limit) answers with its stored result again, so a retried hand-in whose first reply
 * was lost still reaches the result screen. After the session's time, or after the
 * invigilator or the closing sweep handed it in, the paper is marked from the answers saved
 * in time; the hand-in's other answers are recorded for the invigilator, not marked.
 * Like a save, a hand-in changes only the answers its computer (`seat`) changed since it last
 * saw them: a computer the student has moved away from cannot put back its old answers over
 * those saved from the next one, nor replace an answer changed there since it last learnt it.
 */
export function submitSession(app, student, input, seat = null) {
  const { db, clock } = app;
  if (input.student !== student.id) throw forbidden('You can only hand in your own paper.');
  if (!input.sessionId) throw badInput('This hand-in does not name an exam session. Please reload and try again.');
  const nested = handInAnswers(input.responses);
  const row = ownSession(app, student, input.sessionId);
  changeSession(app, row.id, () => {
    const current = getSession(db, row.id);
    if (current.finalized === 1) return;
    if (current.status === STATUS.NOT_STARTED) throw conflict('This exam has not begun yet.');
    const now = clock.now();
    const late = closedTo(db, current, now);
    const known = questionIdsOf(db, current.exam_type_id);
    const saved = parseJson(current.responses_json, []);
    const here = readSeat(db, row.id, seat);
    // An answer changed here that another computer changed since this one last learnt it stays
    // as given there: this computer does not know its own change is the later one.
    const onServer = new Map(saved.map((r) => [r.id, r.answer ?? null]));
    const changed = nested.filter((r) => !unchangedHere(here, r));
    const closed = !OPEN_STATUSES.has(current.status);
    const elsewhere = new Set(
      answeredElsewhere(db, row.id, seat, here, changed, onServer, now, closed).map((c) => c.id),
    );
    const changedHere = changed.filter((r) => !elsewhere.has(r.id));
    // Answers to questions outside the paper are dropped rather than refused: a hand-in is never lost to them.
    const answers = late ? mergeAnswers(saved, [], known) : mergeAnswers(saved, changedHere, known, nested);
    if (late) recordLateAnswers(db, { sessionId: row.id, responses: changed, reason: late, now });
    const used = late
      ? current.time_used_secs
      : Math.max(current.time_used_secs, timeUsedFrom(current, input.timeTaken));
    const result = markSession(db, current, answers, { seenOrder: seenOrderOf(nested), timeTaken: used });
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
