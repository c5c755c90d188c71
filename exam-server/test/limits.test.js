// Limits on failed sign-ins and exam codes, driven by the server's clock; the limiter on its own
// with a clock of the test's; and the query limits against the page's own operations.
import http from 'node:http';
import { parse, print } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { ALL_OPERATIONS, REDEEM_EXAM_CODE, STUDENT_LOGIN } from '../../src/components/query/operations.ts';
import { addressKey, createAttemptLimiter } from '../src/attemptLimiter.js';
import { costRefusal, QUERY_LIMITS, textRefusal } from '../src/queryLimits.js';
import { EXAM_CODE_LIMITS, SIGN_IN_LIMITS } from '../src/signIn.js';
import { DEMO, firstError, startTestServer } from './helpers.js';

describe('attempt limiter', () => {
  const setUp = (limits = { address: 3, account: 2 }) => {
    const clock = { t: 1_000_000, now: () => clock.t };
    return { clock, limiter: createAttemptLimiter({ clock, windowMs: 60_000, limits }) };
  };

  it('refuses a key at its limit until its oldest failure leaves the window, and says how long', () => {
    const { clock, limiter } = setUp();
    limiter.begin({ account: 'a' });
    clock.t += 20_000;
    limiter.begin({ account: 'a' });
    expect(limiter.begin({ account: 'a' }).retryAfterSecs).toBe(40);
    expect(limiter.begin({ account: 'b' }).retryAfterSecs).toBe(0);
    clock.t += 40_000;
    expect(limiter.begin({ account: 'a' }).retryAfterSecs).toBe(0);
    // The new failure and the one 40 s old: full again until that one expires.
    expect(limiter.begin({ account: 'a' }).retryAfterSecs).toBe(20);
  });

  it('counts attempts that run side by side, takes back those that succeed, and refuses on any key', () => {
    const { limiter } = setUp();
    const running = [limiter.begin({ address: 'x', account: 'a' }), limiter.begin({ address: 'x', account: 'a' })];
    expect(limiter.begin({ address: 'x', account: 'a' }).retryAfterSecs).toBeGreaterThan(0);
    running.forEach((attempt) => attempt.succeeded());
    limiter.begin({ address: 'x', account: 'b' });
    limiter.begin({ address: 'x', account: 'c' });
    limiter.begin({ address: 'x', account: 'd' });
    // Address x has three failures now, whatever the account.
    expect(limiter.begin({ address: 'x', account: 'e' }).retryAfterSecs).toBeGreaterThan(0);
    expect(limiter.begin({ address: 'y', account: 'e' }).retryAfterSecs).toBe(0);
    // A key without a value (an over-long ID, say) is left out, not shared.
    expect(limiter.begin({ address: 'y', account: '' }).retryAfterSecs).toBe(0);
  });

  it('keeps at most maxKeys keys, dropping expired ones first', () => {
    const clock = { t: 0, now: () => clock.t };
    const limiter = createAttemptLimiter({ clock, windowMs: 1000, limits: { account: 1 }, maxKeys: 10 });
    limiter.begin({ account: 'old' });
    clock.t = 5000;
    for (let i = 0; i < 9; i += 1) limiter.begin({ account: `k${i}` });
    limiter.begin({ account: 'new' });
    expect(limiter.begin({ account: 'k8' }).retryAfterSecs).toBeGreaterThan(0);
    expect(limiter.begin({ account: 'new' }).retryAfterSecs).toBeGreaterThan(0);
  });

  it.each([
    ['127.0.0.1', '127.0.0.1'],
    ['::ffff:10.1.2.3', '10.1.2.3'],
    ['2001:db8:0:12:aaaa::1', '2001:db8:0:12::/64'],
    ['2001:0db8:0000:0012:ffff:1:2:3', '2001:db8:0:12::/64'],
    ['::1', '0:0:0:0::/64'],
    ['fe80::1%eth0', 'fe80:0:0:0::/64'],
    [undefined, null],
  ])('keys the address %s as %s', (address, key) => {
    expect(addressKey(address)).toBe(key);
  });
});

describe('query limits', () => {
  it.each(Object.entries(ALL_OPERATIONS))('lets the page send %s', (_name, doc) => {
    expect(textRefusal(print(doc))).toBeNull();
    expect(costRefusal(doc)).toBeNull();
  });

  it('stops at each limit and not before', () => {
    const fields = (n) => Array.from({ length: n }, (_, i) => `f${i}`).join(' ');
    const nested = (n) => `${'{ a '.repeat(n)}${'}'.repeat(n)}`;
    expect(costRefusal(parse(`{ ${fields(QUERY_LIMITS.rootFields)} }`))).toBeNull();
    expect(costRefusal(parse(`{ ${fields(QUERY_LIMITS.rootFields + 1)} }`))).toMatch(/^Too many fields at the top/);
    expect(costRefusal(parse(`{ a { ${fields(QUERY_LIMITS.selections - 1)} } }`))).toBeNull();
    expect(costRefusal(parse(`{ a { ${fields(QUERY_LIMITS.selections)} } }`))).toMatch(/too much at once/);
    expect(costRefusal(parse(`{ a ${nested(QUERY_LIMITS.depth)} }`))).toBeNull();
    expect(costRefusal(parse(`{ a ${nested(QUERY_LIMITS.depth + 1)} }`))).toMatch(/nested too deeply/);
    expect(textRefusal(nested(QUERY_LIMITS.nesting))).toBeNull();
    expect(textRefusal(nested(QUERY_LIMITS.nesting + 1))).toMatch(/nested too deeply/);
    // An operation that is not the one to run still has to be validated: it counts too.
    expect(costRefusal(parse(`query A { a } query B { ${fields(QUERY_LIMITS.rootFields + 1)} }`))).toMatch(
      /^Too many fields/,
    );
    // A fragment cycle is left to validation, which names it.
    expect(costRefusal(parse('{ ...F } fragment F on Query { a ...F }'))).toBeNull();
  });
});

describe('failed sign-ins and exam codes', () => {
  let server;
  beforeAll(async () => {
    server = await startTestServer();
  });
  afterAll(() => server.close());
  // Every case starts with the windows of the one before behind it.
  beforeEach(() => server.app.clock.advance(16 * 60));

  /** A GraphQL request from a chosen loopback address (Linux answers on all of 127/8). */
  function gqlFrom(localAddress, document, variables) {
    const body = JSON.stringify({ query: print(document), variables });
    return new Promise((resolve, reject) => {
      const req = http.request(
        `${server.url}/graphql`,
        { method: 'POST', localAddress, headers: { 'content-type': 'application/json' } },
        (res) => {
          let text = '';
          res.on('data', (c) => (text += c));
          res.on('end', () => resolve(JSON.parse(text)));
        },
      );
      req.on('error', reject);
      req.end(body);
    });
  }
  const login = (studentId, password, from = '127.0.0.1') => gqlFrom(from, STUDENT_LOGIN, { studentId, password });
  const redeem = (code, names = { firstName: 'Bola', lastName: 'Ade' }, from = '127.0.0.1') =>
    gqlFrom(from, REDEEM_EXAM_CODE, { input: { code, ...names, isResuming: true } });
  const codeOf = (body) => firstError(body).code ?? 'OK';

  it('refuses an account after its failures, even the right password, until 15 minutes have passed', async () => {
    const ada = DEMO.students.ada;
    for (let i = 0; i < SIGN_IN_LIMITS.account; i += 1)
      expect(codeOf(await login(ada.studentId, 'wrong'))).toBe('FORBIDDEN');
    const refused = await login(ada.studentId, ada.password);
    expect(refused.errors[0]).toMatchObject({
      message: 'Too many sign-in attempts. Please try again later.',
      extensions: { code: 'RATE_LIMITED' },
    });
    expect(refused.errors[0].extensions.retryAfterSecs).toBeGreaterThan(14 * 60);
    expect(refused.data).toEqual({ studentLogin: null });
    // Other accounts, from the same address, are not held up.
    expect(codeOf(await login(DEMO.students.tunde.studentId, DEMO.students.tunde.password))).toBe('OK');
    server.app.clock.advance(14 * 60);
    expect(codeOf(await login(ada.studentId, ada.password))).toBe('RATE_LIMITED');
    server.app.clock.advance(61);
    expect(codeOf(await login(ada.studentId, ada.password))).toBe('OK');
  });

  it('refuses an address after its failures, counting attempts that run side by side', async () => {
    const attempts = Array.from({ length: SIGN_IN_LIMITS.address + 10 }, (_, i) => login(`NOBODY-${i}`, 'guess'));
    const codes = (await Promise.all(attempts)).map(codeOf);
    expect(codes.filter((c) => c === 'FORBIDDEN')).toHaveLength(SIGN_IN_LIMITS.address);
    expect(codes.filter((c) => c === 'RATE_LIMITED')).toHaveLength(10);
    expect(codeOf(await login(DEMO.students.tunde.studentId, DEMO.students.tunde.password))).toBe('RATE_LIMITED');
    const other = '127.0.0.2';
    expect(codeOf(await login(DEMO.students.tunde.studentId, DEMO.students.tunde.password, other))).toBe('OK');
  });

  it('refuses an address after failed codes, and a code after failed names', async () => {
    for (let i = 0; i < EXAM_CODE_LIMITS.address; i += 1)
      expect(codeOf(await redeem(`CEE-${1000 + i}`))).toBe('NOT_FOUND');
    const refused = await redeem(DEMO.spareExamCodes[2]);
    expect(refused.errors[0]).toMatchObject({
      message: 'Too many exam code attempts. Please try again later.',
      extensions: { code: 'RATE_LIMITED' },
    });

    server.app.clock.advance(16 * 60);
    const code = DEMO.spareExamCodes[2];
    const first = await gqlFrom('127.0.0.3', REDEEM_EXAM_CODE, {
      input: { code, firstName: 'Kemi', lastName: 'Ola', isResuming: false },
    });
    expect(codeOf(first)).toBe('OK');
    // Guessing the candidate's names is limited per code, whichever address it comes from.
    for (let i = 0; i < EXAM_CODE_LIMITS.code; i += 1) {
      const guess = await redeem(code, { firstName: `Name${i}`, lastName: 'Ola' }, `127.0.0.${10 + i}`);
      expect(codeOf(guess)).toBe('FORBIDDEN');
    }
    expect(codeOf(await redeem(code, { firstName: 'Kemi', lastName: 'Ola' }, '127.0.0.4'))).toBe('RATE_LIMITED');
    server.app.clock.advance(16 * 60);
    expect(codeOf(await redeem(code, { firstName: 'Kemi', lastName: 'Ola' }, '127.0.0.4'))).toBe('OK');
  });
});
