// The two ways in: a student's ID and password, and a walk-up candidate's exam code. Failed
// attempts are limited per client address and per account (or code), so that neither passwords
// nor codes can be guessed at any useful rate.
import crypto from 'node:crypto';
import { addressKey, createAttemptLimiter } from './attemptLimiter.js';
import { dummyPasswordHash, issueToken, verifyPassword } from './auth.js';
import { parseJson } from './db.js';
import { badInput, fail, forbidden, notFound } from './errors.js';
import { examSettings, getExam, getExamType, getStudent, papersForType, studentView } from './model.js';

const LOGIN_REFUSED = 'Incorrect student ID or password.';
const MAX_FIELD = 200;
const WINDOW_MS = 15 * 60_000;

/** Failed attempts allowed per 15 minutes. An address is shared by a whole school behind one router. */
export const SIGN_IN_LIMITS = Object.freeze({ address: 50, account: 10 });
export const EXAM_CODE_LIMITS = Object.freeze({ address: 20, code: 10 });

export const RATE_LIMITED = 'RATE_LIMITED';
export const SIGN_IN_RATE_LIMITED = 'Too many sign-in attempts. Please try again later.';
export const EXAM_CODE_RATE_LIMITED = 'Too many exam code attempts. Please try again later.';

/** `addressLimit` replaces the sign-in limit per address (a hall of hundreds behind one router). */
export function createSignInLimiters(clock, { addressLimit = SIGN_IN_LIMITS.address } = {}) {
  return {
    signIn: createAttemptLimiter({ clock, windowMs: WINDOW_MS, limits: { ...SIGN_IN_LIMITS, address: addressLimit } }),
    examCode: createAttemptLimiter({ clock, windowMs: WINDOW_MS, limits: EXAM_CODE_LIMITS }),
  };
}

const trimmed = (v) => (typeof v === 'string' ? v.trim() : '');

function begin(limiter, keys, message) {
  const attempt = limiter.begin(keys);
  if (attempt.retryAfterSecs > 0) throw fail(RATE_LIMITED, message, { retryAfterSecs: attempt.retryAfterSecs });
  return attempt;
}

export async function studentLogin({ studentId, password }, { app, address }) {
  const { db, clock, config } = app;
  const id = trimmed(studentId);
  const account = id.length <= MAX_FIELD ? id : '';
  const attempt = begin(app.signInLimits.signIn, { address: addressKey(address), account }, SIGN_IN_RATE_LIMITED);
  const row = account ? db.prepare('SELECT * FROM students WHERE student_id = ?').get(account) : null;
  const candidate = password.length <= 1024 ? password.trim() : '';
  // Check a hash even for an unknown ID, so both refusals look and take the same.
  const matches = await verifyPassword(candidate, row?.password_hash ?? (await dummyPasswordHash()));
  if (!matches || !row?.password_hash || row.is_external !== 0) throw forbidden(LOGIN_REFUSED);
  attempt.succeeded();
  return { token: issueToken(db, row.id, config.tokenTtlSecs, clock.now()), student: studentView(db, row) };
}

function examMeta(db, exam, type) {
  return {
    name: exam.name,
    instructions: exam.instructions,
    examId: exam.id,
    type: type.type,
    examTypeId: type.id,
    typeSettings: parseJson(type.settings_json, null),
    cass: parseJson(exam.cass_json, null),
    term: parseJson(exam.term_json, null),
    settings: examSettings(exam),
    questionIds: papersForType(db, type.id).map((p) => p.id),
  };
}

const sameName = (a, b) => a.trim().toLowerCase() === b.trim().toLowerCase();

/** The candidate of an exam code: created at its first use, found again when resuming with the same names. */
function candidateOf(db, clock, code, { firstName, lastName, isResuming }) {
  return db.transaction(() => {
    const entry = db.prepare('SELECT * FROM exam_codes WHERE code = ?').get(code);
    if (!entry) throw notFound('Invalid exam code');
    const exam = getExam(db, entry.exam_id);
    if (exam.accept_responses !== 1) throw forbidden('This exam is not accepting responses at the moment.');
    if (entry.student_id) {
      if (!isResuming) {
        throw forbidden(
          'This exam code has already been used. If your exam closed or went blank, tick the box to resume where you left off.',
        );
      }
      const existing = getStudent(db, entry.student_id);
      if (!sameName(existing.first_name, firstName) || !sameName(existing.last_name, lastName)) {
        throw forbidden('Enter the same first and last name you used the first time with this exam code.');
      }
      return { student: existing, entry };
    }
    const id = crypto.randomUUID();
    db.prepare(
      `INSERT INTO students (id, school_id, student_id, first_name, last_name, is_external, has_seen_exam_guide)
       VALUES (?, ?, ?, ?, ?, 1, 0)`,
    ).run(id, exam.school_id, `EXT-${code}`, firstName, lastName);
    db.prepare('UPDATE exam_codes SET student_id = ?, redeemed_at = ? WHERE code = ?').run(id, clock.now(), code);
    return { student: getStudent(db, id), entry };
  })();
}

export function redeemExamCode({ input }, { app, address }) {
  const { db, clock, config } = app;
  const code = trimmed(input.code).toUpperCase();
  const firstName = trimmed(input.firstName);
  const lastName = trimmed(input.lastName);
  if (firstName.length < 2 || lastName.length < 2 || firstName.length > MAX_FIELD || lastName.length > MAX_FIELD) {
    throw badInput('Please enter your first and last name.');
  }
  const known = code.length <= MAX_FIELD ? code : '';
  const attempt = begin(
    app.signInLimits.examCode,
    { address: addressKey(address), code: known },
    EXAM_CODE_RATE_LIMITED,
  );
  if (!known) throw notFound('Invalid exam code');
  const { student, entry } = candidateOf(db, clock, code, { firstName, lastName, isResuming: input.isResuming });
  attempt.succeeded();
  return {
    token: issueToken(db, student.id, config.tokenTtlSecs, clock.now()),
    student: studentView(db, student),
    examMeta: examMeta(db, getExam(db, entry.exam_id), getExamType(db, entry.exam_type_id)),
  };
}
