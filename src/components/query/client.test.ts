// The client's request and reply handling over real HTTP: a loopback server gives
// canned replies and records what the page sent.
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { gql } from '@apollo/client';

type Reply = { status: number; body: string };
type Seen = { method?: string; url?: string; headers: IncomingHttpHeaders; body: string };

let server: Server;
let reply: Reply;
const seen: Seen[] = [];
let mod: typeof import('./client');

const json = (status: number, value: unknown): Reply => ({ status, body: JSON.stringify(value) });
const err = (message: string, code?: string) => ({ message, extensions: code ? { code } : {} });

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      seen.push({ method: req.method, url: req.url, headers: req.headers, body });
      res.writeHead(reply.status, { 'content-type': 'application/json' });
      res.end(reply.body);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  vi.stubEnv('REACT_APP_SERVER', `http://127.0.0.1:${(server.address() as AddressInfo).port}`);
  vi.resetModules();
  mod = await import('./client');
});

afterAll(async () => {
  vi.unstubAllEnvs();
  await new Promise((resolve) => server.close(resolve));
});

beforeEach(async () => {
  seen.length = 0;
  reply = json(200, { data: { ping: 'pong' } });
  await mod.client.clearStore();
});

const PING = gql`
  query ping($a: String, $b: Int) {
    ping(a: $a, b: $b)
  }
`;
const SEND = gql`
  mutation send($text: String) {
    send(text: $text)
  }
`;

/** Sends a mutation and hands back the failure value it rejects with. */
async function failureOf(r: Reply) {
  reply = r;
  try {
    await mod.client.mutate({ mutation: SEND, variables: { text: 'x' } });
  } catch (error) {
    return error as import('./client').FailureValue;
  }
  throw new Error('the operation did not fail');
}

describe('isPermanentGraphQLError', () => {
  it.each([
    ['FORBIDDEN first, another code second', [err('a', 'FORBIDDEN'), err('b', 'INTERNAL_SERVER_ERROR')], true],
    ['no code first, FORBIDDEN second', [err('a'), err('b', 'FORBIDDEN')], false],
    ['letter case differs', [err('a', 'Forbidden')], false],
    ['BAD_USER_INPUT', [err('a', 'BAD_USER_INPUT')], true],
    ['NOT_FOUND', [err('a', 'NOT_FOUND')], true],
    ['UNAUTHENTICATED', [err('a', 'UNAUTHENTICATED')], true],
    ['CONFLICT', [err('a', 'CONFLICT')], true],
    ['internal error', [err('a', 'INTERNAL_SERVER_ERROR')], false],
    ['no errors at all', [], false],
  ])('%s', (_label, graphQLErrors, permanent) => {
    expect(mod.isPermanentGraphQLError({ message: '', graphQLErrors, networkError: null })).toBe(permanent);
  });

  it.each([null, undefined, 'FORBIDDEN', new Error('Server did not return a session.'), { graphQLErrors: [null] }])(
    'treats %s as transient',
    (value) => expect(mod.isPermanentGraphQLError(value)).toBe(false),
  );
});

describe('reading replies', () => {
  it.each([
    [
      '200 with data and an error',
      json(200, { data: { send: null }, errors: [err('Closed', 'FORBIDDEN')] }),
      ['Closed'],
      false,
      true,
    ],
    ['200 with errors only', json(200, { errors: [err('Bad', 'BAD_USER_INPUT')] }), ['Bad'], false, true],
    ['401 with errors and no data', json(401, { errors: [err('Expired', 'UNAUTHENTICATED')] }), [], true, false],
    ['500 with errors and null data', json(500, { data: null, errors: [err('Gone', 'NOT_FOUND')] }), [], true, false],
    [
      '502 with data and errors',
      json(502, { data: { send: 'x' }, errors: [err('Busy', 'CONFLICT')] }),
      ['Busy'],
      true,
      true,
    ],
    ['a body that is not JSON', { status: 200, body: '<html>proxy</html>' }, [], true, false],
    ['a body with neither data nor errors', json(200, { result: 1 }), [], true, false],
  ])('%s', async (_label, r, messages, transport, permanent) => {
    const failure = await failureOf(r);
    expect(failure.graphQLErrors.map((e) => e.message)).toEqual(messages);
    expect(Boolean(failure.networkError)).toBe(transport);
    expect(mod.isPermanentGraphQLError(failure)).toBe(permanent);
    expect(typeof failure.message).toBe('string');
  });

  it('joins every GraphQL error message, one per line', async () => {
    const failure = await failureOf(json(200, { errors: [err('First problem'), err('Second problem')] }));
    expect(failure.message).toBe('First problem\nSecond problem');
  });

  it.each([
    ['a query', () => mod.client.query({ query: PING, fetchPolicy: 'network-only' })],
    ['a mutation', () => mod.client.mutate({ mutation: SEND })],
  ])('puts the transport failure message after the GraphQL messages (%s)', async (_label, send) => {
    reply = json(503, { data: { ping: null, send: null }, errors: [err('Closed', 'FORBIDDEN'), err('Try later')] });
    const failure = (await send().then(
      () => null,
      (error: unknown) => error,
    )) as import('./client').FailureValue;
    expect(failure.message).toBe('Closed\nTry later\nResponse not successful: Received status code 503');
    expect(mod.isPermanentGraphQLError(failure)).toBe(true);
  });

  it.each([
    ['an error raised by the page', new Error('Server did not return a session.'), 'Server did not return a session.'],
    ['a thrown text', 'boom', 'boom'],
  ])('toFailure turns %s into a transient failure value', (_label, thrown, message) => {
    const failure = mod.toFailure(thrown);
    expect(failure).toEqual({ message, graphQLErrors: [], networkError: null });
    expect(mod.isPermanentGraphQLError(failure)).toBe(false);
  });

  it('failureFromResult turns the errors of an errorPolicy all reply into one failure', () => {
    expect(mod.failureFromResult({ errors: [] })).toBeNull();
    const failure = mod.failureFromResult({ errors: [err('Wrong password', 'UNAUTHENTICATED')] });
    expect(failure?.message).toBe('Wrong password');
    expect(mod.isPermanentGraphQLError(failure)).toBe(true);
  });

  it('gives a transport failure when the connection is refused', async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise((resolve) => closed.close(resolve));
    vi.stubEnv('REACT_APP_SERVER', `http://127.0.0.1:${port}`);
    vi.resetModules();
    const other = await import('./client');
    const failure = await other.client.query({ query: PING }).then(
      () => null,
      (error: import('./client').FailureValue) => error,
    );
    vi.stubEnv('REACT_APP_SERVER', `http://127.0.0.1:${(server.address() as AddressInfo).port}`);
    expect(failure?.networkError).toBeTruthy();
    expect(failure?.graphQLErrors).toEqual([]);
    expect(failure?.message).toBe(failure?.networkError?.message);
    expect(other.isPermanentGraphQLError(failure)).toBe(false);
  });
});

describe('requests', () => {
  it('POSTs a query with exactly operationName, variables and query, leaving undefined variables out', async () => {
    await mod.client.query({ query: PING, variables: { a: 'x', b: undefined }, fetchPolicy: 'network-only' });
    const [request] = seen;
    expect(request.method).toBe('POST');
    expect(request.url).toBe('/graphql');
    expect(request.headers.accept).toBe('*/*');
    expect(request.headers['content-type']).toBe('application/json');
    const body = JSON.parse(request.body);
    expect(Object.keys(body).sort()).toEqual(['operationName', 'query', 'variables']);
    expect(body.operationName).toBe('ping');
    expect(body.variables).toEqual({ a: 'x' });
    expect(body.query).not.toContain('__typename');
  });

  it('sends an empty authorization header without a token, and a token stored later on the very next request', async () => {
    await mod.client.query({ query: PING, fetchPolicy: 'network-only' });
    localStorage.setItem('token', 'tok-123');
    await mod.client.query({ query: PING, fetchPolicy: 'network-only' });
    expect(seen.map((s) => s.headers.authorization)).toEqual(['', 'Bearer tok-123']);
  });

  it('sends the keep-alive save without operationName and ignores an error reply', async () => {
    localStorage.setItem('token', 'tok-9');
    reply = json(200, { errors: [err('Session submitted', 'CONFLICT')] });
    const input = {
      sessionId: 's1',
      responses: [{ subjectId: 'p1', sectionId: 'sec', id: 'q1', answer: null }],
      timeUsedSecs: 30,
      questionsAnswered: 0,
      totalQuestions: 1,
      lastTarget: { subject: 0, section: 0, question: 0 },
    };
    expect(() => mod.sendKeepAliveSave(input)).not.toThrow();
    await vi.waitFor(() => expect(seen).toHaveLength(1));
    const [request] = seen;
    expect(request.method).toBe('POST');
    expect(request.url).toBe('/graphql');
    expect(request.headers['content-type']).toBe('application/json');
    expect(request.headers.authorization).toBe('Bearer tok-9');
    expect(JSON.parse(request.body)).toEqual({
      query: 'mutation saveExamSession($input: SaveExamSessionInput!) { saveExamSession(input: $input) { id } }',
      variables: { input },
    });
  });
});

describe('sign-out', () => {
  it('handleLogout removes the token and a cache-first query then goes to the server again', async () => {
    localStorage.setItem('token', 'tok');
    await mod.client.query({ query: PING, variables: { a: 'same' } });
    await mod.client.query({ query: PING, variables: { a: 'same' } });
    expect(seen).toHaveLength(1);
    mod.handleLogout();
    await mod.resetApolloCache();
    expect(localStorage.getItem('token')).toBeNull();
    await mod.client.query({ query: PING, variables: { a: 'same' } });
    expect(seen).toHaveLength(2);
    expect(seen[1].headers.authorization).toBe('');
  });
});
