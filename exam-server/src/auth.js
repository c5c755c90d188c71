// Password hashing (scrypt with a per-password salt) and bearer tokens.
// Tokens are random; only their SHA-256 digest is stored.
import crypto from 'node:crypto';

const SCRYPT = { N: 16384, r: 8, p: 1, keylen: 32 };

export function hashPassword(password) {
  const salt = crypto.randomBytes(16);
  const key = crypto.scryptSync(password, salt, SCRYPT.keylen, { N: SCRYPT.N, r: SCRYPT.r, p: SCRYPT.p });
  return `scrypt$${SCRYPT.N}$${SCRYPT.r}$${SCRYPT.p}$${salt.toString('base64')}$${key.toString('base64')}`;
}

export function verifyPassword(password, stored) {
  if (typeof stored !== 'string') return false;
  const parts = stored.split('$');
  if (parts.length !== 6 || parts[0] !== 'scrypt') return false;
  const [, n, r, p, saltB64, keyB64] = parts;
  const expected = Buffer.from(keyB64, 'base64');
  const key = crypto.scryptSync(password, Buffer.from(saltB64, 'base64'), expected.length, {
    N: Number(n),
    r: Number(r),
    p: Number(p),
  });
  return crypto.timingSafeEqual(key, expected);
}

// A fixed hash to check against when the student ID is unknown, so that both
// refusals take the same time.
let dummyHash = null;
export function dummyPasswordHash() {
  dummyHash ??= hashPassword(crypto.randomBytes(12).toString('hex'));
  return dummyHash;
}

export const tokenDigest = (token) => crypto.createHash('sha256').update(token).digest('hex');

export function issueToken(db, studentId, ttlSecs, nowMs) {
  const token = crypto.randomBytes(32).toString('base64url');
  db.prepare('INSERT INTO tokens (digest, student_id, expires_at) VALUES (?, ?, ?)').run(
    tokenDigest(token),
    studentId,
    nowMs + ttlSecs * 1000,
  );
  return token;
}

/** The student id a bearer header stands for, or null. */
export function studentForAuthorization(db, header, nowMs) {
  if (typeof header !== 'string') return null;
  const match = /^Bearer\s+(\S+)\s*$/i.exec(header);
  if (!match) return null;
  const row = db.prepare('SELECT student_id, expires_at FROM tokens WHERE digest = ?').get(tokenDigest(match[1]));
  if (!row || row.expires_at <= nowMs) return null;
  return row.student_id;
}

export function safeEqual(a, b) {
  const ab = Buffer.from(String(a));
  const bb = Buffer.from(String(b));
  return ab.length === bb.length && crypto.timingSafeEqual(ab, bb);
}
