// The two ways in: a student's ID and password, and a walk-up candidate's exam code. Failed
// attempts slow further ones (attemptLimiter.js) per account and address, per account from
// anywhere, and per address, so that neither passwords nor codes can be guessed at any useful
// rate while nobody who knows their own is kept out for long.
import crypto from 'node:crypto';
import { addressKey, createAttemptLimiter, rule } from './attemptLimiter.js';
import { dummyPasswordHash, issueToken, verifyPassword } from './auth.js';
import { parseJson } from './db.js';
import { badInput, fail, forbidden, notFound } from './errors.js';
import { examSettings, getExam, getExamType, getStudent, papersForType, studentView } from './model.js';

const LOGIN_REFUSED = 'Incorrect student ID or password.';
const MAX_FIELD = 200;
const MINUTE = 60_000;

/**
 * How failures slow attempts. `pair` is an account (or code) tried from one address: a pupil's
 * own typos cost them seconds. `account` is an existing account or code from any address
 * (kept whatever else floods the limiter). `address` is everyone behind one address, a whole
 * school behind one router: generous, and never more than a few seconds' wait, so a hall's
 * typos (or a guesser among them) cannot keep the hall out.
 */
export const SIGN_IN_RULES = Object.freeze({
  pair: rule({ free: 5, maxDelayMs: 5 * MINUTE, quietMs: 15 * MINUTE, maxKeys: 50_000, clearOnSuccess: true }),
  account: rule({ free: 20, maxDelayMs: 5 * MINUTE, quietMs: 60 * MINUTE, clearOnSuccess: true }),
  address: rule({ free: 100, maxDelayMs: 5000, quietMs: 15 * MINUTE, maxKeys: 50_000 }),
});
export const EXAM_CODE_RULES = Object.freeze({
  pair: rule({ free: 5, maxDelayMs: 5 * MINUTE, quietMs: 15 * MINUTE, maxKeys: 50_000, clearOnSuccess: true }),
  account: rule({ free: 20, maxDelayMs: 5 * MINUTE, quietMs: 60 * MINUTE, clearOnSuccess: true }),
  address: rule({ free: 100, maxDelayMs: 5000, quietMs: 15 * MINUTE, maxKeys: 50_000 }),
});

export const RATE_LIMITED = 'RATE_LIMITED';
export const SIGN_IN_RATE_LIMITED = 'Too many sign-in attempts. Please try again later.';
export const EXAM_CODE_RATE_LIMITED = 'Too many exam code attempts. Please try again later.';

/** `addressFree`: failed sign-ins from one address before they are slowed (a hall of hundreds behind one router). */
export function createSignInLimiters(clock, { addressFree = SIGN_IN_RULES.address.free } = {}) {
  return {
    signIn: createAttemptLimiter({
      clock,
      rules: { ...SIGN_IN_RULES, address: rule({ ...SIGN_IN_RULES.address, free: addressFree }) },
    }),
    examCode: createAttemptLimiter({ clock, rules: EXAM_CODE_RULES }),
  };
}

/** The limiter's keys of an attempt: `known` says whether the account (or code) exists. */
export function attemptKeys(account, address, known) {
  const where = addressKey(address);
  return {
    pair: account && where ? `${account}\n${where}` : null,
    account: account && known ? account : null,
    address: where,
  };
}

/** Forgets the failures of an account (or code) and of an address: the admin API's "clear a lock". */
export function clearAttempts(app, { account = null, address = null }) {
  const where = address ? addressKey(address) : null;
  const match = (kind, key) =>
    (account !== null && (kind === 'account' ? key === account : kind === 'pair' && key.startsWith(`${account}\n`))) ||
    (where !== null && (kind === 'address' ? key === where : kind === 'pair' && key.endsWith(`\n${where}`)));
  return app.signInLimits.signIn.clear(match) + app.signInLimits.examCode.clear(match);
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
  const row = account ? db.prepare('SELECT * FROM students WHERE student_id = ?').get(account) : null;
  const attempt = begin(app.signInLimits.signIn, attemptKeys(account, address, Boolean(row)), SIGN_IN_RATE_LIMITED);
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
  const exists = Boolean(known && db.prepare('SELECT 1 FROM exam_codes WHERE code = ?').get(known));
  const attempt = begin(app.signInLimits.examCode, attemptKeys(known, address, exists), EXAM_CODE_RATE_LIMITED);
  if (!known) throw notFound('Invalid exam code');
  const { student, entry } = candidateOf(db, clock, code, { firstName, lastName, isResuming: input.isResuming });
  attempt.succeeded();
  return {
    token: issueToken(db, student.id, config.tokenTtlSecs, clock.now()),
    student: studentView(db, student),
    examMeta: examMeta(db, getExam(db, entry.exam_id), getExamType(db, entry.exam_type_id)),
  };
}
