// Limits on failed sign-ins and exam codes, driven by the server's clock; the limiter on its own
// with a clock of the test's; and the query limits against the page's own operations.
import http from 'node:http';
import { parse, print } from 'graphql';
import { io as connect } from 'socket.io-client';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { ALL_OPERATIONS, REDEEM_EXAM_CODE, STUDENT_LOGIN } from '../../src/components/query/operations.ts';
import { addressKey, createAttemptLimiter, rule } from '../src/attemptLimiter.js';
import { costRefusal, QUERY_LIMITS, textRefusal } from '../src/queryLimits.js';
import { EXAM_CODE_RULES, SIGN_IN_RULES } from '../src/signIn.js';
import { ADMIN_TOKEN, DEMO, firstError, startTestServer } from './helpers.js';

describe('attempt limiter', () => {
  const setUp = (rules) => {
    const clock = { t: 1_000_000, now: () => clock.t };
    return { clock, limiter: createAttemptLimiter({ clock, rules }) };
  };
  const wait = (limiter, keys) => limiter.begin(keys).retryAfterSecs;

  it('lets a few failures pass, then makes each next attempt wait twice as long, up to the ceiling', () => {
    const { clock, limiter } = setUp({ pair: rule({ free: 2, maxDelayMs: 8000, quietMs: 60_000 }) });
    const waits = [];
    for (let i = 0; i < 7; i += 1) {
      const w = wait(limiter, { pair: 'a' });
      waits.push(w);
      if (w > 0) {
        clock.t += w * 1000; // the guesser waits its turn, then fails again
        expect(wait(limiter, { pair: 'a' })).toBe(0);
      }
    }
    expect(waits).toEqual([0, 0, 0, 1, 2, 4, 8]);
    // Other keys are not held up; a quiet spell forgets the failures.
    expect(wait(limiter, { pair: 'b' })).toBe(0);
    clock.t += 60_001;
    expect(wait(limiter, { pair: 'a' })).toBe(0);
  });

  it('counts attempts that run side by side, and one that succeeds takes its failure back', () => {
    const { limiter } = setUp({
      pair: rule({ free: 1, maxDelayMs: 60_000, quietMs: 60_000, clearOnSuccess: true }),
      address: rule({ free: 3, maxDelayMs: 5000, quietMs: 60_000 }),
    });
    const running = [limiter.begin({ pair: 'a|x', address: 'x' }), limiter.begin({ pair: 'a|x', address: 'x' })];
    expect(wait(limiter, { pair: 'a|x', address: 'x' })).toBeGreaterThan(0);
    running.forEach((attempt) => attempt.succeeded());
    expect(wait(limiter, { pair: 'a|x', address: 'x' })).toBe(0);
    for (const account of ['b', 'c', 'd']) limiter.begin({ pair: `${account}|x`, address: 'x' });
    // Address x has four failures now (a's last one was not taken back), whatever the account.
    expect(wait(limiter, { pair: 'e|x', address: 'x' })).toBeGreaterThan(0);
    expect(wait(limiter, { pair: 'e|y', address: 'y' })).toBe(0);
    // A key without a value (an over-long ID, say) is left out, not shared.
    expect(wait(limiter, { pair: '', address: 'z' })).toBe(0);
  });

  it("keeps at most maxKeys of a kind, but a flood of them never washes away an account's failures", () => {
    const { limiter } = setUp({
      pair: rule({ free: 0, maxDelayMs: 60_000, quietMs: 60_000, maxKeys: 100 }),
      account: rule({ free: 3, maxDelayMs: 60_000, quietMs: 60_000 }),
    });
    for (let i = 0; i < 4; i += 1) limiter.begin({ pair: `ada|10.0.0.${i}`, account: 'ada' });
    for (let i = 0; i < 100_000; i += 1) limiter.begin({ pair: `x${i}|10.1.${i >> 8}.${i & 255}` });
    expect(limiter.sizes()).toEqual({ pair: 100, account: 1 });
    expect(wait(limiter, { pair: 'ada|10.9.9.9', account: 'ada' })).toBeGreaterThan(0);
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

  it("slows an account's guesser from an address with growing waits, not a quarter of an hour", async () => {
    const ada = DEMO.students.ada;
    for (let i = 0; i < SIGN_IN_RULES.pair.free; i += 1)
      expect(codeOf(await login(ada.studentId, 'wrong'))).toBe('FORBIDDEN');
    expect(codeOf(await login(ada.studentId, 'wrong'))).toBe('FORBIDDEN');
    const refused = await login(ada.studentId, ada.password);
    expect(refused.errors[0]).toMatchObject({
      message: 'Too many sign-in attempts. Please try again later.',
      extensions: { code: 'RATE_LIMITED', retryAfterSecs: 1 },
    });
    expect(refused.data).toEqual({ studentLogin: null });
    server.app.clock.advance(1);
    expect(codeOf(await login(ada.studentId, 'wrong again'))).toBe('FORBIDDEN');
    expect(firstError(await login(ada.studentId, ada.password))).toMatchObject({ code: 'RATE_LIMITED' });
    expect((await login(ada.studentId, ada.password)).errors[0].extensions.retryAfterSecs).toBe(2);
    // Ada from the machine next door, and other pupils from this one, are not held up.
    expect(codeOf(await login(ada.studentId, ada.password, '127.0.0.2'))).toBe('OK');
    expect(codeOf(await login(DEMO.students.tunde.studentId, DEMO.students.tunde.password))).toBe('OK');
    server.app.clock.advance(2);
    expect(codeOf(await login(ada.studentId, ada.password))).toBe('OK');
  });

  it("lets a hall behind one router sign in after its pupils' typos, side by side", async () => {
    const typos = Array.from({ length: 60 }, (_, i) => login(`KMC${900 + i}`, 'typo'));
    const codes = (await Promise.all(typos)).map(codeOf);
    expect(codes).toEqual(Array(60).fill('FORBIDDEN'));
    expect(codeOf(await login(DEMO.students.tunde.studentId, DEMO.students.tunde.password))).toBe('OK');
  });

  it('slows a guesser behind an address after many failures for a few seconds at most', async () => {
    const from = '127.0.0.5';
    const attempts = Array.from({ length: SIGN_IN_RULES.address.free + 10 }, (_, i) =>
      login(`NOBODY-${i}`, 'guess', from),
    );
    const codes = (await Promise.all(attempts)).map(codeOf);
    // Waits run on the real clock as well, so how many of the burst were held depends on its pace.
    expect(codes.filter((c) => c === 'FORBIDDEN').length).toBeGreaterThan(SIGN_IN_RULES.address.free);
    expect(codes.filter((c) => c === 'RATE_LIMITED').length).toBeGreaterThan(0);
    let held;
    for (let i = 0; i < 10 && !held?.errors?.[0].extensions.retryAfterSecs; i += 1) {
      await login(`NOBODY-more-${i}`, 'guess', from);
      held = await login(DEMO.students.grace.studentId, DEMO.students.grace.password, from);
    }
    expect(held.errors[0].extensions.code).toBe('RATE_LIMITED');
    expect(held.errors[0].extensions.retryAfterSecs).toBeLessThanOrEqual(SIGN_IN_RULES.address.maxDelayMs / 1000);
    server.app.clock.advance(SIGN_IN_RULES.address.maxDelayMs / 1000);
    expect(codeOf(await login(DEMO.students.grace.studentId, DEMO.students.grace.password, from))).toBe('OK');
  }, 60_000);

  it("does not hold up a walk-up candidate's resume for a classmate's mistyped codes", async () => {
    const code = DEMO.spareExamCodes[2];
    const names = { firstName: 'Kemi', lastName: 'Ola' };
    const first = await gqlFrom('127.0.0.3', REDEEM_EXAM_CODE, { input: { code, ...names, isResuming: false } });
    expect(codeOf(first)).toBe('OK');
    for (let i = 0; i < 30; i += 1) expect(codeOf(await redeem(`CEE-TYPO${i}`, names, '127.0.0.3'))).toBe('NOT_FOUND');
    expect(codeOf(await redeem(code.toLowerCase(), names, '127.0.0.3'))).toBe('OK');
  });

  it("slows guessing a candidate's names from any address, and the admin API clears it", async () => {
    const code = DEMO.spareExamCodes[1];
    const names = { firstName: 'Sade', lastName: 'Ojo' };
    const first = await gqlFrom('127.0.0.6', REDEEM_EXAM_CODE, { input: { code, ...names, isResuming: false } });
    expect(codeOf(first)).toBe('OK');
    for (let i = 0; i <= EXAM_CODE_RULES.account.free; i += 1) {
      const guess = await redeem(code, { firstName: `Name${i}`, lastName: 'Ojo' }, `127.0.1.${i}`);
      expect(codeOf(guess)).toBe('FORBIDDEN');
    }
    expect(codeOf(await redeem(code, names, '127.0.0.7'))).toBe('RATE_LIMITED');
    const cleared = await server.admin('POST', '/sign-in-limits/clear', { account: code.toLowerCase() });
    expect(cleared.status).toBe(200);
    expect(cleared.body.cleared).toBeGreaterThan(0);
    expect(codeOf(await redeem(code, names, '127.0.0.7'))).toBe('OK');
    expect((await server.admin('POST', '/sign-in-limits/clear', {})).status).toBe(400);
  });
});

describe('guesses at the admin token', () => {
  let server;
  beforeAll(async () => {
    server = await startTestServer();
  });
  afterAll(() => server.close());

  const adminFrom = (localAddress, token) =>
    new Promise((resolve, reject) => {
      const req = http.request(
        `${server.url}/admin/health`,
        { method: 'GET', localAddress, headers: { authorization: `Bearer ${token}` } },
        (res) => {
          res.resume();
          res.on('end', () => resolve({ status: res.statusCode, retryAfter: res.headers['retry-after'] }));
        },
      );
      req.on('error', reject);
      req.end();
    });

  it('makes an address that keeps guessing wait, even with the right token, and no other address', async () => {
    const guesses = [];
    for (let i = 0; i < 11; i += 1) guesses.push((await adminFrom('127.0.0.8', `guess-${i}`)).status);
    expect(guesses).toEqual(Array(11).fill(401));
    const held = await adminFrom('127.0.0.8', ADMIN_TOKEN);
    expect(held).toEqual({ status: 429, retryAfter: '1' });
    expect((await adminFrom('127.0.0.9', ADMIN_TOKEN)).status).toBe(200);
    server.app.clock.advance(1);
    expect((await adminFrom('127.0.0.8', ADMIN_TOKEN)).status).toBe(200);
  });

  it('slows guesses on the live channel the same way, and never counts a student token', async () => {
    const join = async (token) => {
      const socket = connect(server.url, {
        path: '/socket-io',
        transports: ['websocket'],
        reconnection: false,
        auth: { token },
      });
      try {
        await new Promise((resolve, reject) => {
          socket.once('connect', resolve);
          socket.once('connect_error', reject);
        });
        return await socket
          .timeout(3000)
          .emitWithAck('joinExamRoom', { examTypeId: DEMO.exams.internal.types.objective });
      } finally {
        socket.close();
      }
    };
    server.app.clock.advance(16 * 60); // the HTTP guesses above are forgotten
    const studentLike = 'x'.repeat(43); // a token of another length is never compared with the admin token
    for (let i = 0; i < 20; i += 1) await join(studentLike);
    expect(await join(ADMIN_TOKEN)).toEqual({ ok: true });
    const guess = (i) => `${i}`.padEnd(ADMIN_TOKEN.length, 'g');
    for (let i = 0; i < 11; i += 1) expect((await join(guess(i))).error.code).toBe('UNAUTHENTICATED');
    expect((await join(ADMIN_TOKEN)).error.code).toBe('UNAUTHENTICATED');
    server.app.clock.advance(2);
    expect(await join(ADMIN_TOKEN)).toEqual({ ok: true });
  });

  it('refuses to start with an admin token shorter than 20 characters', async () => {
    await expect(startTestServer({ seed: false, env: { EXAM_SERVER_ADMIN_TOKEN: 'short-token' } })).rejects.toThrow(
      'EXAM_SERVER_ADMIN_TOKEN must be at least 20 characters',
    );
  });
});
