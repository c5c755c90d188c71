// Saving answers: checking them, merging them into what is saved, and counting time used.
import { parseJson } from '../db.js';
import { badInput, conflict, fail } from '../errors.js';
import { getExamType, questionIdsOfType } from '../model.js';
import { ownSession } from './access.js';
import { SAVE_REFUSAL, saveRefusal } from './clock.js';
import { recordLateAnswers } from './lateAnswers.js';
import { OPEN_STATUSES, getSession } from './rows.js';
import { recordChanges } from './answerChanges.js';
import { answeredElsewhere, olderThanTaken, readSeat, seatSent, unchangedHere } from './seats.js';
import { changeSession } from './views.js';

const MAX_RESPONSES = 5000;
const MAX_ANSWER_CHARS = 200_000;

/** The number and length of the answers of one request; `tooLong` is the refusal of a long answer. */
export function checkResponses(responses, tooLong = 'One of your answers is too long to save. Please shorten it.') {
  if (!Array.isArray(responses)) throw badInput('The answers could not be read.');
  if (responses.length > MAX_RESPONSES) throw badInput('Too many answers in one request.');
  for (const r of responses) {
    if (typeof r.answer === 'string' && r.answer.length > MAX_ANSWER_CHARS) throw badInput(tooLong);
  }
}

/** The ids of every question of a paper type: the only answers a session of it keeps. */
export const questionIdsOf = (db, typeId) => questionIdsOfType(db, typeId);

/**
 * Saved answers merged with newer ones; a null never wipes an answer already saved. Only
 * answers to the paper's questions (`known`) are kept, so the list never outgrows the paper.
 * `ordered` (the whole list the client sent) gives the order of the entries.
 */
export function mergeAnswers(saved, incoming, known, ordered = incoming) {
  const byId = new Map(saved.filter((r) => known.has(r.id)).map((r) => [r.id, r]));
  for (const r of incoming.filter((e) => known.has(e.id))) {
    const old = byId.get(r.id);
    const entry = {
      subjectId: r.subjectId ?? old?.subjectId ?? null,
      sectionId: r.sectionId ?? old?.sectionId ?? null,
      id: r.id,
      answer: r.answer ?? old?.answer ?? null,
    };
    byId.set(r.id, entry);
  }
  // Keep the client's order for the entries it sent, then any older ones it left out.
  const order = [...ordered.map((r) => r.id), ...saved.map((r) => r.id)].filter((id) => byId.has(id));
  return [...new Set(order)].map((id) => byId.get(id));
}

const clampInt = (v, min, max) => Math.min(max, Math.max(min, Math.round(v)));

/** Time used: what was used before the last begin plus the client's count since then. */
export function timeUsedFrom(row, clientSecs) {
  if (typeof clientSecs !== 'number' || !Number.isFinite(clientSecs)) return row.time_used_secs;
  return clampInt(row.used_at_begin + Math.max(0, clientSecs), 0, row.time_allowed_secs + row.extra_time_secs);
}

/** Why a save came too late: the paper was handed in, or the session's time is up. */
export const LATE = Object.freeze({ HANDED_IN: 'HANDED_IN', AFTER_HAND_IN: 'after hand-in', AFTER_TIME: 'after time' });

/**
 * Refuses a save that comes after the hand-in or after the time. The answers it would have
 * changed (`changed()`, worked out only for a late save) are recorded as late, for the
 * invigilator, and named in the refusal (`lateQuestionIds`) so the page can tell the student
 * which were not counted.
 */
function refuseLate(app, current, changed) {
  const finalized = current.finalized === 1;
  const refusal = finalized ? null : saveRefusal(current, getExamType(app.db, current.exam_type_id), app.clock.now());
  if (!finalized && refusal?.extensions?.reason !== SAVE_REFUSAL.TIME_UP) return;
  const incoming = changed();
  const saved = new Map(parseJson(current.responses_json, []).map((r) => [r.id, r.answer ?? null]));
  const late = incoming.filter((r) => typeof r.answer === 'string' && r.answer !== (saved.get(r.id) ?? null));
  if (late.length > 0) {
    recordLateAnswers(app.db, {
      sessionId: current.id,
      responses: late,
      reason: finalized ? LATE.AFTER_HAND_IN : LATE.AFTER_TIME,
    });
  }
  const lateQuestionIds = late.map((r) => String(r.id)).slice(0, 200);
  if (finalized) {
    throw conflict('This exam has already been handed in, so your answers can no longer be changed.', {
      reason: LATE.HANDED_IN,
      lateQuestionIds,
    });
  }
  throw fail(refusal.extensions.code, refusal.message, { ...refusal.extensions, lateQuestionIds });
}

/** Why a save left answers as another computer gave them: the other answers are kept all the same. */
export const CHANGED_ELSEWHERE = 'CHANGED_ELSEWHERE';

const NAMED_AT_MOST = 200;

/**
 * The refusal of answers another computer changed since this one last learnt them: each named,
 * with how long ago (seconds on the server's clock, null when not known) the other was taken.
 * A page that knows its own change is the later one resumes the session and sends it again.
 */
function answeredElsewhereRefusal(contested) {
  const shown = contested.slice(0, NAMED_AT_MOST);
  return conflict(
    contested.length === 1
      ? 'One answer was changed on another computer after this one last received your answers, so the answer given there is kept. Your other answers are saved.'
      : `${contested.length} answers were changed on another computer after this one last received your answers, so the answers given there are kept. Your other answers are saved.`,
    {
      reason: CHANGED_ELSEWHERE,
      questionIds: shown.map((c) => String(c.id)),
      changedSecsAgo: shown.map((c) => c.changedSecsAgo),
    },
  );
}

/** Why a save names questions the paper does not have: the other answers are kept all the same. */
export const UNKNOWN_QUESTIONS = 'UNKNOWN_QUESTIONS';

export function saveSession(app, student, input, seat = null) {
  const { db, clock } = app;
  checkResponses(input.responses);
  const row = ownSession(app, student, input.sessionId);
  const known = questionIdsOf(db, row.exam_type_id);
  const unknown = [...new Set(input.responses.filter((r) => !known.has(r.id)).map((r) => String(r.id)))];
  // Only what this computer changed since it last saw the answers can come too late. `row` was
  // read just now, with nothing awaited since: it is the stored session.
  refuseLate(app, row, () => {
    const seen = readSeat(db, row.id, seat);
    return input.responses.filter((r) => known.has(r.id) && !unchangedHere(seen, r));
  });
  const contested = changeSession(app, row.id, () => {
    const current = getSession(db, row.id);
    if (current.finalized === 1) {
      throw conflict('This exam has already been handed in, so your answers can no longer be changed.');
    }
    const now = clock.now();
    const refusal = saveRefusal(current, getExamType(db, current.exam_type_id), now);
    if (refusal) throw refusal;
    const here = readSeat(db, row.id, seat);
    // Overtaken by a later save of the same page: that one holds everything this one does.
    if (olderThanTaken(here, current.baseline_at, input.timeUsedSecs)) return [];
    const incoming = input.responses.filter((r) => known.has(r.id));
    // Answers this computer did not change since it last saw them never undo another's change;
    // those changed here and elsewhere since wait for this computer to see the other answer.
    const saved = parseJson(current.responses_json, []);
    const onServer = new Map(saved.map((r) => [r.id, r.answer ?? null]));
    const changedHere = incoming.filter((r) => !unchangedHere(here, r));
    const closed = !OPEN_STATUSES.has(current.status);
    const elsewhere = answeredElsewhere(db, row.id, seat, here, changedHere, onServer, now, closed);
    // Each refused answer, with the revision of the other change where the refusal names it.
    const refused = new Map(elsewhere.map((c, i) => [c.id, i < NAMED_AT_MOST ? c.rev : null]));
    const taken = changedHere.filter((r) => !refused.has(r.id));
    const responses = mergeAnswers(saved, taken, known, incoming);
    recordChanges(
      db,
      row.id,
      seat,
      taken.filter((r) => typeof r.answer === 'string' && r.answer !== (onServer.get(r.id) ?? null)).map((r) => r.id),
      now,
    );
    const used = timeUsedFrom(current, input.timeUsedSecs);
    const target = input.lastTarget ?? parseJson(current.last_target_json, null);
    db.prepare(
      `UPDATE sessions SET responses_json = ?, time_used_secs = MAX(time_used_secs, ?), last_target_json = ?,
         questions_answered = ?, total_questions = ?, updated_at = ?, last_saved_at = ? WHERE id = ?`,
    ).run(
      JSON.stringify(responses),
      used,
      target ? JSON.stringify(target) : null,
      clampInt(input.questionsAnswered ?? current.questions_answered, 0, MAX_RESPONSES),
      clampInt(input.totalQuestions ?? current.total_questions, 0, MAX_RESPONSES),
      now,
      now,
      row.id,
    );
    seatSent(db, row.id, seat, here, incoming, current.baseline_at, input.timeUsedSecs, refused);
    return elsewhere.map(({ id, changedSecsAgo }) => ({ id, changedSecsAgo }));
  });
  if (contested.length > 0) throw answeredElsewhereRefusal(contested);
  // Every other answer is kept; only the questions the paper no longer has are reported.
  if (unknown.length > 0) {
    throw badInput(
      unknown.length === 1
        ? 'One answer is for a question that is no longer in this paper, so it was not saved. Your other answers are saved.'
        : `${unknown.length} answers are for questions that are no longer in this paper, so they were not saved. Your other answers are saved.`,
      { reason: UNKNOWN_QUESTIONS, questionIds: unknown.slice(0, 50) },
    );
  }
  return { id: row.id };
}
