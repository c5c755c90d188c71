// Exam sessions: start, begin, save, hand-in, violations and invigilator changes.
// Every change is one transaction, and is announced on the live channel after it commits.
import crypto from 'node:crypto';
import { parseJson } from './db.js';
import { badInput, conflict, forbidden, notFound } from './errors.js';
import { markPaper, presentResult } from './grading.js';
import { examSettings, getExam, getExamType, isoDate, papersForType, studentSubjects, getStudent } from './model.js';

export const STATUS = Object.freeze({
  NOT_STARTED: 'NOT_STARTED',
  ACTIVE: 'ACTIVE',
  PAUSED: 'PAUSED',
  SUBMITTED: 'SUBMITTED',
  FLAGGED: 'FLAGGED',
});
const OPEN_STATUSES = new Set([STATUS.NOT_STARTED, STATUS.ACTIVE, STATUS.PAUSED]);
export const VIOLATION_TYPES = new Set(['tab_switch', 'focus_loss', 'copy_paste', 'exited_fullscreen']);
const MAX_BRIEFING_WAIT_SECS = 1800;
const MAX_RESPONSES = 5000;
const MAX_ANSWER_CHARS = 200_000;

export const getSession = (db, id) => db.prepare('SELECT * FROM sessions WHERE id = ?').get(id);

function latestSession(db, studentId, typeId) {
  return db
    .prepare('SELECT * FROM sessions WHERE student_id = ? AND exam_type_id = ? ORDER BY attempt_number DESC LIMIT 1')
    .get(studentId, typeId);
}

export function getOverride(db, studentId, typeId) {
  return db.prepare('SELECT * FROM overrides WHERE student_id = ? AND exam_type_id = ?').get(studentId, typeId) ?? null;
}

function briefingWait(settings) {
  const configured = settings.timing.minBriefingWaitSecs;
  const secs = typeof configured === 'number' ? configured : 60;
  return Math.min(MAX_BRIEFING_WAIT_SECS, Math.max(0, secs));
}

function waitRemaining(app, row, settings) {
  if (row.status !== STATUS.NOT_STARTED) return 0;
  const elapsed = (app.clock.now() - row.created_at) / 1000;
  return Math.max(0, Math.round((briefingWait(settings) - elapsed) * 10) / 10);
}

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
  const student = getStudent(db, row.student_id);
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
    updatedAt: isoDate(row.updated_at),
  };
}

export function liveStats(db, typeId) {
  const counts = Object.fromEntries(
    db
      .prepare('SELECT status, COUNT(*) AS n FROM sessions WHERE exam_type_id = ? GROUP BY status')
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

export function announce(app, sessionId) {
  const row = getSession(app.db, sessionId);
  if (row)
    app.live?.broadcast(row.exam_type_id, {
      session: liveRow(app.db, row),
      stats: liveStats(app.db, row.exam_type_id),
    });
}

function ownSession(app, student, sessionId) {
  const row = typeof sessionId === 'string' ? getSession(app.db, sessionId) : null;
  if (!row || row.student_id !== student.id)
    throw notFound('This exam session could not be found. Please start the exam again.');
  return row;
}

/** The school's access rules, in the order the dashboard shows them. */
export function accessRefusal(student, settings, override, { fees = true } = {}) {
  const access = settings.access;
  const has = (list, id) => (list ?? []).some((e) => e.id === id);
  if (has(access.excludedStudents, student.id)) {
    return 'Your school has removed you from the list of students taking this exam. Please speak to your invigilator.';
  }
  if (override?.allow_access === 0)
    return 'Your school has not approved your access to this exam. Please speak to your invigilator.';
  const external = student.is_external === 1;
  const approved = override?.allow_access === 1;
  if (!external && !approved) {
    if ((access.allowedStudents ?? []).length > 0 && !has(access.allowedStudents, student.id)) {
      return 'You are not on the list of students registered for this exam. Please speak to your invigilator.';
    }
    if ((access.allowedClasses ?? []).length > 0 && !has(access.allowedClasses, student.class_id)) {
      return 'This exam is not for your class.';
    }
  }
  if (access.requireApproval && !approved) {
    return 'Your school has to approve your access to this exam first. Please speak to your invigilator.';
  }
  if (fees && access.restrictIfFeesOwed && student.fees_owed === 1) {
    return 'Your school has held back this exam because of outstanding fees. Please speak to the school office.';
  }
  return null;
}

const attemptsText = (limit) => (limit === 1 ? 'your only attempt' : `all ${limit} attempts`);

export function startSession(app, student, input) {
  const { db, clock } = app;
  if (input.student !== student.id) throw forbidden('You can only start your own exam session.');
  const exam = getExam(db, input.exam);
  if (!exam || exam.school_id !== student.school_id)
    throw notFound('This exam could not be found. Please go back to the dashboard.');
  const type = getExamType(db, input.examType);
  if (!type || type.exam_id !== exam.id)
    throw notFound('This paper could not be found. Please go back to the dashboard.');
  if (student.is_external === 1) {
    const code = db.prepare('SELECT exam_type_id FROM exam_codes WHERE student_id = ?').get(student.id);
    if (code?.exam_type_id !== type.id)
      throw forbidden('Your exam code is for a different paper. Please speak to your invigilator.');
  }
  const settings = examSettings(exam);
  const created = db.transaction(() => {
    const override = getOverride(db, student.id, type.id);
    const refusal = accessRefusal(student, settings, override);
    if (refusal) throw forbidden(refusal);
    const latest = latestSession(db, student.id, type.id);
    if (latest && OPEN_STATUSES.has(latest.status)) return latest.id;
    if (latest?.status === STATUS.FLAGGED) {
      throw conflict('Your paper has been flagged for review by the invigilator. Please speak to your invigilator.');
    }
    const limit = override?.attempt_limit ?? settings.access.maxAttempts ?? 1;
    const used = latest ? Math.max(1, latest.attempt_number) : 0;
    if (latest && used >= limit) throw forbidden(`You have already used ${attemptsText(limit)} at this paper.`);
    const now = clock.now();
    if (exam.accept_responses !== 1) throw forbidden('This exam is not accepting responses at the moment.');
    if (type.is_active !== 1)
      throw forbidden('This paper is not open at the moment. Please speak to your invigilator.');
    if (type.opens_at !== null && now < type.opens_at) {
      throw forbidden(`This paper has not opened yet. It opens at ${new Date(type.opens_at).toUTCString()}.`);
    }
    if (type.closes_at !== null && now >= type.closes_at) throw forbidden('This paper has closed.');
    const grace = settings.timing.lateEntryGracePeriod ?? 0;
    if (settings.timing.lateEntryAllowed === false && type.opens_at !== null && now > type.opens_at + grace * 60_000) {
      throw forbidden('Late entry is not allowed for this paper. Please speak to your invigilator.');
    }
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
  const id = typeof created === 'string' ? created : created.id;
  if (typeof created !== 'string') announce(app, id);
  return sessionView(app, getSession(db, id));
}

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
  db.transaction(() => {
    const now = clock.now();
    // Each begin (a fresh start or a resume) restarts the client's count of time used.
    db.prepare(
      `UPDATE sessions SET status = CASE status WHEN 'NOT_STARTED' THEN 'ACTIVE' ELSE status END,
         began_at = COALESCE(began_at, ?), used_at_begin = time_used_secs, baseline_at = ?, updated_at = ? WHERE id = ?`,
    ).run(now, now, now, row.id);
  })();
  announce(app, row.id);
  return sessionView(app, getSession(db, row.id));
}

function checkResponses(responses) {
  if (!Array.isArray(responses)) throw badInput('The answers could not be read.');
  if (responses.length > MAX_RESPONSES) throw badInput('Too many answers in one request.');
  for (const r of responses) {
    if (typeof r.answer === 'string' && r.answer.length > MAX_ANSWER_CHARS) {
      throw badInput('One of your answers is too long to save. Please shorten it.');
    }
  }
}

/** Saved answers merged with newer ones; a null never wipes an answer already saved. */
function mergeAnswers(saved, incoming) {
  const byId = new Map(saved.map((r) => [r.id, r]));
  for (const r of incoming) {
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
  const order = [...incoming.map((r) => r.id), ...saved.map((r) => r.id)];
  return [...new Set(order)].map((id) => byId.get(id));
}

const clampInt = (v, min, max) => Math.min(max, Math.max(min, Math.round(v)));

/** Time used: what was used before the last begin plus the client's count since then. */
function timeUsedFrom(row, clientSecs) {
  if (typeof clientSecs !== 'number' || !Number.isFinite(clientSecs)) return row.time_used_secs;
  return clampInt(row.used_at_begin + Math.max(0, clientSecs), 0, row.time_allowed_secs + row.extra_time_secs);
}

export function saveSession(app, student, input) {
  const { db, clock } = app;
  checkResponses(input.responses);
  const row = ownSession(app, student, input.sessionId);
  db.transaction(() => {
    const current = getSession(db, row.id);
    if (current.finalized === 1) {
      throw conflict('This exam has already been handed in, so your answers can no longer be changed.');
    }
    const responses = mergeAnswers(parseJson(current.responses_json, []), input.responses);
    const used = timeUsedFrom(current, input.timeUsedSecs);
    const target = input.lastTarget ?? parseJson(current.last_target_json, null);
    db.prepare(
      `UPDATE sessions SET responses_json = ?, time_used_secs = MAX(time_used_secs, ?), last_target_json = ?,
         questions_answered = ?, total_questions = ?, updated_at = ? WHERE id = ?`,
    ).run(
      JSON.stringify(responses),
      used,
      target ? JSON.stringify(target) : null,
      clampInt(input.questionsAnswered ?? current.questions_answered, 0, MAX_RESPONSES),
      clampInt(input.totalQuestions ?? current.total_questions, 0, MAX_RESPONSES),
      clock.now(),
      row.id,
    );
  })();
  announce(app, row.id);
  return { id: row.id };
}

/** Paper entries a student sits under a paper type. */
export function papersTaken(db, student, exam, typeId) {
  const papers = papersForType(db, typeId);
  if (student.is_external === 1 || exam.category === 'ENTRANCE') return papers;
  const mine = new Set(studentSubjects(db, student.id).map((s) => s.id));
  return papers.filter((p) => mine.has(p.subject.id));
}

function markSession(db, row, answers, { paperIds = null, seenOrder = null, timeTaken = null } = {}) {
  const student = getStudent(db, row.student_id);
  const exam = getExam(db, row.exam_id);
  const typePapers = papersForType(db, row.exam_type_id);
  let papers = paperIds ? typePapers.filter((p) => paperIds.includes(p.id)) : [];
  if (papers.length === 0) papers = papersTaken(db, student, exam, row.exam_type_id);
  const byId = new Map(answers.map((a) => [a.id, a.answer]));
  const marked = papers.map((p) => markPaper(p, byId, { attempts: Math.max(1, row.attempt_number), seenOrder }));
  return {
    grades: marked.map((m) => m.grade),
    review: marked.flatMap((m) => m.review),
    timeTaken,
  };
}

export function isReleased(exam, nowMs) {
  const mode = examSettings(exam).grading.releaseMode ?? 'IMMEDIATE';
  if (mode === 'IMMEDIATE') return true;
  if (exam.results_released === 1) return true;
  return mode === 'SCHEDULED' && exam.releases_on !== null && nowMs >= exam.releases_on;
}

export function presentSessionResult(app, row) {
  const exam = getExam(app.db, row.exam_id);
  return presentResult(
    parseJson(row.result_json, { grades: [], review: [] }),
    examSettings(exam).grading,
    isReleased(exam, app.clock.now()),
  );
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
  const nested = input.responses.flatMap((p) => p.answers.flat());
  checkResponses(nested);
  const row = ownSession(app, student, input.sessionId);
  db.transaction(() => {
    const current = getSession(db, row.id);
    if (current.finalized === 1) return;
    if (current.status === STATUS.NOT_STARTED) throw conflict('This exam has not begun yet.');
    const answers = mergeAnswers(parseJson(current.responses_json, []), nested);
    const seenOrder = new Map();
    for (const p of input.responses)
      for (const section of p.answers) {
        if (section.length > 0)
          seenOrder.set(
            section[0].sectionId,
            section.map((r) => r.id),
          );
      }
    const used = Math.max(current.time_used_secs, timeUsedFrom(current, input.timeTaken));
    const result = markSession(db, current, answers, {
      paperIds: input.responses.map((p) => p.question),
      seenOrder,
      timeTaken: Math.max(used, current.time_used_secs),
    });
    const now = clock.now();
    db.prepare(
      `UPDATE sessions SET status = CASE status WHEN 'FLAGGED' THEN 'FLAGGED' ELSE 'SUBMITTED' END,
         responses_json = ?, result_json = ?, finalized = 1, handed_in_by = COALESCE(handed_in_by, 'student'),
         submitted_at = COALESCE(submitted_at, ?), time_used_secs = MAX(time_used_secs, ?), time_taken = ?,
         updated_at = ? WHERE id = ?`,
    ).run(JSON.stringify(answers), JSON.stringify(result), now, used, result.timeTaken, now, row.id);
  })();
  announce(app, row.id);
  const { grades, review, timeTaken } = presentSessionResult(app, getSession(db, row.id));
  return { grades, review, timeTaken };
}

/** Hands a paper in from its saved answers (violation limit, invigilator). */
function handInSaved(db, row, status, by, finalized, now) {
  const result = markSession(db, row, parseJson(row.responses_json, []), { timeTaken: row.time_used_secs });
  db.prepare(
    `UPDATE sessions SET status = ?, result_json = ?, finalized = ?, handed_in_by = ?,
       submitted_at = COALESCE(submitted_at, ?), time_taken = ?, updated_at = ? WHERE id = ?`,
  ).run(status, JSON.stringify(result), finalized ? 1 : 0, by, now, row.time_used_secs, now, row.id);
}

export function reportViolation(app, student, input) {
  const { db, clock } = app;
  if (!VIOLATION_TYPES.has(input.type)) throw badInput('Unknown violation type.');
  const row = ownSession(app, student, input.sessionId);
  const outcome = db.transaction(() => {
    const current = getSession(db, row.id);
    if (current.finalized === 1) throw conflict('This exam has already been handed in.');
    const now = clock.now();
    db.prepare('INSERT INTO violations (session_id, type, created_at) VALUES (?, ?, ?)').run(row.id, input.type, now);
    const count = current.violations + 1;
    db.prepare('UPDATE sessions SET violations = ?, updated_at = ? WHERE id = ?').run(count, now, row.id);
    const security = examSettings(getExam(db, row.exam_id)).security;
    const max = security.maxViolations ?? 0;
    let autoSubmitted = false;
    if (max > 0 && count >= max && OPEN_STATUSES.has(current.status)) {
      const fresh = getSession(db, row.id);
      if (security.autoSubmitOnViolation) {
        handInSaved(db, fresh, STATUS.SUBMITTED, 'violations', true, now);
        autoSubmitted = true;
      } else {
        handInSaved(db, fresh, STATUS.FLAGGED, 'violations', false, now);
      }
    }
    return { violations: count, autoSubmitted };
  })();
  announce(app, row.id);
  return outcome;
}

/** Seconds after a paper's closing time before the server hands it in for the student. */
export const CLOSING_GRACE_SECS = 60;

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
    db.transaction(() => {
      const fresh = getSession(db, row.id);
      if (OPEN_STATUSES.has(fresh.status)) handInSaved(db, fresh, STATUS.SUBMITTED, 'closing', false, now);
    })();
    announce(app, row.id);
  }
  return due.map((r) => r.id);
}

// --- invigilator changes (admin API) ---

export class AdminError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

const MONITORING_FLAG = {
  pause: 'allowPause',
  resume: 'allowResume',
  submit: 'allowForceSubmit',
  flag: 'allowForceSubmit',
  extend: 'allowTimeExtension',
};

export function invigilate(app, sessionId, action, { secs } = {}) {
  const { db, clock } = app;
  db.transaction(() => {
    const row = getSession(db, sessionId);
    if (!row) throw new AdminError(404, 'No such session');
    const monitoring = examSettings(getExam(db, row.exam_id)).monitoring;
    if (monitoring[MONITORING_FLAG[action]] === false) throw new AdminError(403, `This exam does not allow ${action}`);
    const now = clock.now();
    const set = (status) =>
      db.prepare('UPDATE sessions SET status = ?, updated_at = ? WHERE id = ?').run(status, now, row.id);
    switch (action) {
      case 'pause':
        if (row.status !== STATUS.ACTIVE)
          throw new AdminError(409, `Only an active session can be paused (it is ${row.status})`);
        set(STATUS.PAUSED);
        break;
      case 'resume':
        if (row.status !== STATUS.PAUSED)
          throw new AdminError(409, `Only a paused session can be resumed (it is ${row.status})`);
        set(STATUS.ACTIVE);
        break;
      case 'extend': {
        if (!Number.isInteger(secs) || secs <= 0 || secs > 6 * 3600)
          throw new AdminError(400, 'secs must be a whole number from 1 to 21600');
        if (row.finalized === 1) throw new AdminError(409, 'The paper has been handed in');
        db.prepare('UPDATE sessions SET extra_time_secs = extra_time_secs + ?, updated_at = ? WHERE id = ?').run(
          secs,
          now,
          row.id,
        );
        break;
      }
      case 'submit':
      case 'flag':
        if (!OPEN_STATUSES.has(row.status)) throw new AdminError(409, `The session is already ${row.status}`);
        // Not final: the student's own hand-in that follows may still bring newer answers.
        handInSaved(db, row, action === 'submit' ? STATUS.SUBMITTED : STATUS.FLAGGED, 'invigilator', false, now);
        break;
      default:
        throw new AdminError(400, `Unknown action ${action}`);
    }
  })();
  announce(app, sessionId);
  return liveRow(db, getSession(db, sessionId));
}
