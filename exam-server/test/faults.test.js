import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CANONICAL_CLASS_NAMES } from '../../src/components/query/operations.ts';
import { DEMO, startTestServer, tokenFor } from './helpers.js';

let server;
let token;
beforeAll(async () => {
  server = await startTestServer({ seed: true });
  token = await tokenFor(server, DEMO.students.tunde);
});
afterAll(() => server.close());

const ask = () => server.gql(CANONICAL_CLASS_NAMES, { system: 'Nigerian System' }, token);

describe('fault injection', () => {
  it('fails the next N calls with 503, then serves again', async () => {
    expect(
      (await server.admin('POST', '/faults', { operation: 'canonicalClassNames', mode: 'http503', count: 2 })).status,
    ).toBe(201);
    expect((await ask()).status).toBe(503);
    expect((await ask()).status).toBe(503);
    expect((await ask()).body.data.canonicalClassNames).toHaveLength(6);
  });

  it('drops the connection without a reply', async () => {
    await server.admin('POST', '/faults', { operation: 'canonicalClassNames', mode: 'drop', count: 1 });
    await expect(ask()).rejects.toThrow();
    expect((await ask()).status).toBe(200);
  });

  it('answers with a GraphQL error of a chosen code until cleared', async () => {
    await server.admin('POST', '/faults', {
      operation: 'canonicalClassNames',
      mode: 'error',
      code: 'FORBIDDEN',
      message: 'Closed for today.',
    });
    for (let i = 0; i < 2; i += 1) {
      const { body } = await ask();
      expect(body.errors[0]).toMatchObject({ message: 'Closed for today.', extensions: { code: 'FORBIDDEN' } });
      expect(body.data).toBeNull();
    }
    await server.admin('DELETE', '/faults');
    expect((await ask()).body.errors).toBeUndefined();
  });

  it('delays replies', async () => {
    await server.admin('POST', '/faults', { mode: 'delay', delayMs: 300, count: 1 });
    const t0 = Date.now();
    await ask();
    expect(Date.now() - t0).toBeGreaterThanOrEqual(290);
  });

  it.each([[{ mode: 'explode' }], [{ mode: 'http503', count: 0 }], [{ mode: 'delay' }]])(
    'refuses a malformed rule %j',
    async (rule) => {
      expect((await server.admin('POST', '/faults', rule)).status).toBe(400);
    },
  );
});
