// What a session looks like to its student and to the live channel, and the broadcast of each change.
import { parseJson } from '../db.js';
import { examSettings, getExam, getExamType, isoDate } from '../model.js';
import { briefingWait, waitRemaining } from './briefing.js';
import { STATUS, getOverride } from './rows.js';

/** The session as the student's own operations return it. */
export function sessionView(app, row) {
  const { db, clock } = app;
  const exam = getExam(db, row.exam_id);
  const type = getExamType(db, row.exam_type_id);
  const settings = examSettings(exam);
  const override = getOverride(db, row.student_id, row.exam_type_id);
  return {
    sessionId: row.id,
    status: row.status,
    attemptNumber: row.attempt_number,
    timeAllowedSecs: row.time_allowed_secs,
    extraTimeSecs: row.extra_time_secs,
    timeUsedSecs: row.time_used_secs,
    responses: parseJson(row.responses_json, []),
    lastTarget: parseJson(row.last_target_json, null),
    override: override
      ? {
          extraTime: override.extra_time,
          attemptLimit: override.attempt_limit,
          allowAccess: override.allow_access === null ? null : override.allow_access === 1,
        }
      : null,
    shuffleSeed: row.shuffle_seed,
    createdAt: isoDate(row.created_at),
    minBriefingWaitSecs: briefingWait(settings),
    briefingWaitRemainingSecs: waitRemaining(app, row, settings),
    closesInSecs: type.closes_at === null ? null : Math.floor((type.closes_at - clock.now()) / 1000),
  };
}

/** The row the live channel and the admin API show for a session. */
export function liveRow(db, row) {
  const student = db.prepare('SELECT student_id, first_name, last_name FROM students WHERE id = ?').get(row.student_id);
  return {
    id: row.id,
    sessionId: row.id,
    studentId: row.student_id,
    studentNumber: student?.student_id ?? null,
    studentName: student ? `${student.first_name} ${student.last_name}` : null,
    examId: row.exam_id,
    examTypeId: row.exam_type_id,
    status: row.status,
    attemptNumber: row.attempt_number,
    timeAllowedSecs: row.time_allowed_secs,
    extraTimeSecs: row.extra_time_secs,
    timeUsedSecs: row.time_used_secs,
    questionsAnswered: row.questions_answered,
    totalQuestions: row.total_questions,
    violations: row.violations,
    lastBeganAt: isoDate(row.baseline_at),
    submittedAt: isoDate(row.submitted_at),
    // Who handed the paper in: 'student', 'invigilator', 'violations' or 'closing' (null while open).
    handedInBy: row.handed_in_by ?? null,
    updatedAt: isoDate(row.updated_at),
  };
}

/** Sessions of a paper type counted by status. */
export function liveStats(db, typeId) {
  const counts = Object.fromEntries(
    db
      .prepare('SELECT status, n FROM session_counts WHERE exam_type_id = ?')
      .all(typeId)
      .map((r) => [r.status, r.n]),
  );
  const n = (s) => counts[s] ?? 0;
  return {
    examTypeId: typeId,
    total: Object.values(counts).reduce((a, b) => a + b, 0),
    notStarted: n(STATUS.NOT_STARTED),
    active: n(STATUS.ACTIVE),
    paused: n(STATUS.PAUSED),
    submitted: n(STATUS.SUBMITTED),
    flagged: n(STATUS.FLAGGED),
  };
}

/** The columns `liveRow` reads: not the answers nor the result, which a save's announcement has no use for. */
const LIVE_COLUMNS = `id, student_id, exam_id, exam_type_id, status, attempt_number, time_allowed_secs,
  extra_time_secs, time_used_secs, questions_answered, total_questions, violations, baseline_at, submitted_at,
  handed_in_by, updated_at`;

/** Sends the session's row and its paper type's counts to the room of that paper type. */
export function announce(app, sessionId) {
  const row = app.db.prepare(`SELECT ${LIVE_COLUMNS} FROM sessions WHERE id = ?`).get(sessionId);
  if (row)
    app.live?.broadcast(row.exam_type_id, {
      session: liveRow(app.db, row),
      stats: liveStats(app.db, row.exam_type_id),
    });
}

/**
 * Runs one change to a session as one transaction and announces the session once it has
 * committed, so the live channel never shows a change that was rolled back.
 */
export function changeSession(app, sessionId, change) {
  const result = app.db.transaction(change)();
  announce(app, sessionId);
  return result;
}
