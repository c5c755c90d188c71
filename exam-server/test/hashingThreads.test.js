import crypto from 'node:crypto';
import fs from 'node:fs';
import { afterAll, describe, expect, it } from 'vitest';
import { HASHING_NICE, createHashingThreads } from '../src/hashingThreads.js';

const pool = createHashingThreads({ size: 2 });
afterAll(() => pool.close());

/** A thread's nice value, from /proc (field 19 of its stat line). */
function niceOf(tid) {
  const stat = fs.readFileSync(`/proc/${process.pid}/task/${tid}/stat`, 'utf8');
  return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[16]);
}

describe('the password hashing threads', () => {
  it.each([
    ['a stored hash', 'hall-2026', { N: 16384, r: 8, p: 1 }, 32],
    ['a password with letters beyond ASCII', 'mot de passe été ☂', { N: 1024, r: 8, p: 1 }, 32],
    ['an empty password and a longer key', '', { N: 1024, r: 4, p: 2 }, 64],
  ])('give the key scrypt gives for %s', async (_, password, options, keylen) => {
    const salt = crypto.randomBytes(16);
    const key = await pool.scrypt(password, salt, keylen, options);
    expect(Buffer.isBuffer(key)).toBe(true);
    expect(key.equals(crypto.scryptSync(password, salt, keylen, options))).toBe(true);
  });

  it('hash several passwords at once, each with its own result', async () => {
    const salts = Array.from({ length: 6 }, () => crypto.randomBytes(16));
    const keys = await Promise.all(salts.map((salt, i) => pool.scrypt(`pw-${i}`, salt, 32, { N: 1024, r: 8, p: 1 })));
    keys.forEach((key, i) =>
      expect(key.equals(crypto.scryptSync(`pw-${i}`, salts[i], 32, { N: 1024, r: 8, p: 1 }))).toBe(true),
    );
  });

  it('refuse parameters scrypt refuses, and go on hashing afterwards', async () => {
    const salt = crypto.randomBytes(16);
    await expect(pool.scrypt('x', salt, 32, { N: 1000, r: 8, p: 1 })).rejects.toThrow();
    const key = await pool.scrypt('x', salt, 32, { N: 1024, r: 8, p: 1 });
    expect(key.equals(crypto.scryptSync('x', salt, 32, { N: 1024, r: 8, p: 1 }))).toBe(true);
  });

  it.runIf(process.platform === 'linux')('run below the priority of the event loop', async () => {
    const threads = await pool.threads();
    expect(threads).toHaveLength(2);
    const own = niceOf(process.pid);
    for (const t of threads) {
      expect(t.niced).toBe(true);
      expect(niceOf(t.tid)).toBe(Math.min(19, own + HASHING_NICE));
    }
    // The rest of the process keeps its own priority.
    expect(niceOf(process.pid)).toBe(own);
    if (own < 19) expect(own).toBeLessThan(niceOf(threads[0].tid));
  });
});
