// Password hashing (scrypt with a per-password salt) and bearer tokens.
// Tokens are random; only their SHA-256 digest is stored.
import crypto from 'node:crypto';
import os from 'node:os';
import { promisify } from 'node:util';
import { concurrencyLimit } from './concurrencyLimit.js';

const SCRYPT = { N: 16384, r: 8, p: 1, keylen: 32 };
const scrypt = promisify(crypto.scrypt);
/**
 * Sign-ins hash on all but one of the machine's cores at once: a hall signing in together
 * would otherwise take every core from the event loop, and every save would wait behind the
 * hashes (each some 65 ms of CPU). Sign-ins wait their turn instead.
 */
const HASHING_AT_ONCE = Math.max(1, os.availableParallelism() - 1);
const hashing = concurrencyLimit(HASHING_AT_ONCE);

const OPTIONS = { N: SCRYPT.N, r: SCRYPT.r, p: SCRYPT.p };
const formatHash = (salt, key) =>
  `scrypt$${SCRYPT.N}$${SCRYPT.r}$${SCRYPT.p}$${salt.toString('base64')}$${key.toString('base64')}`;

/** A stored hash for a password. Synchronous: only the seed uses it, before the server listens. */
export function hashPassword(password) {
  const salt = crypto.randomBytes(16);
  return formatHash(salt, crypto.scryptSync(password, salt, SCRYPT.keylen, OPTIONS));
}

/** Whether a password matches a stored hash. The hashing runs on the thread pool, off the event loop. */
export async function verifyPassword(password, stored) {
  if (typeof stored !== 'string') return false;
  const parts = stored.split('$');
  if (parts.length !== 6 || parts[0] !== 'scrypt') return false;
  const [, n, r, p, saltB64, keyB64] = parts;
  const expected = Buffer.from(keyB64, 'base64');
  const options = { N: Number(n), r: Number(r), p: Number(p) };
  const key = await hashing(() => scrypt(password, Buffer.from(saltB64, 'base64'), expected.length, options));
  return crypto.timingSafeEqual(key, expected);
}

let dummyHash = null;
/**
 * A hash of a random password (made once, off the event loop) to check against when the student
 * ID is unknown, so that both refusals take the same time.
 */
export function dummyPasswordHash() {
  if (!dummyHash) {
    const salt = crypto.randomBytes(16);
    dummyHash = scrypt(crypto.randomBytes(12), salt, SCRYPT.keylen, OPTIONS).then((key) => formatHash(salt, key));
  }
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

/** Removes expired tokens from the store; returns how many. */
export function purgeExpiredTokens(db, nowMs) {
  return db.prepare('DELETE FROM tokens WHERE expires_at <= ?').run(nowMs).changes;
}

/** The student id a token stands for while it has not expired, or null. */
export function studentForToken(db, token, nowMs) {
  if (typeof token !== 'string' || token === '') return null;
  return studentForDigest(db, tokenDigest(token), nowMs);
}

/** The student id of a token's digest while the token has not expired, or null. */
export function studentForDigest(db, digest, nowMs) {
  return signInOfDigest(db, digest, nowMs)?.studentId ?? null;
}

/** A token's student and when it expires (epoch ms), while it has not expired; else null. */
export function signInOfToken(db, token, nowMs) {
  if (typeof token !== 'string' || token === '') return null;
  return signInOfDigest(db, tokenDigest(token), nowMs);
}

function signInOfDigest(db, digest, nowMs) {
  const row = db.prepare('SELECT student_id, expires_at FROM tokens WHERE digest = ?').get(digest);
  if (!row || row.expires_at <= nowMs) return null;
  return { studentId: row.student_id, expiresAt: row.expires_at };
}

/** Compares two secrets in constant time; comparing their digests hides the length as well. */
export function safeEqual(a, b) {
  const digest = (v) => crypto.createHash('sha256').update(String(v)).digest();
  return crypto.timingSafeEqual(digest(a), digest(b));
}
