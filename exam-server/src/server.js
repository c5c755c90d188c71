// HTTP front of the exam server: /graphql, the probe stand-ins, the admin API and the
// live channel, on one node:http server.
import fs from 'node:fs';
import http from 'node:http';
import { fileURLToPath } from 'node:url';
import { buildSchema, execute, getOperationAST, GraphQLError, parse, validate } from 'graphql';
import { createAdmin } from './admin.js';
import { studentForAuthorization } from './auth.js';
import { createClock } from './clock.js';
import { isOriginAllowed } from './config.js';
import { CODES, INTERNAL_MESSAGE, unauthenticated } from './errors.js';
import { createFaults } from './faults.js';
import { attachLive } from './live.js';
import { getStudent } from './model.js';
import { rootValue } from './resolvers.js';
import { handInClosedPapers } from './sessions.js';

const SCHEMA_FILE = fileURLToPath(new URL('./schema.graphql', import.meta.url));
export const schema = buildSchema(fs.readFileSync(SCHEMA_FILE, 'utf8'));
const root = rootValue();
const MAX_QUERY_CHARS = 100_000; // longest query text accepted
const SWEEP_INTERVAL_MS = 15_000;

class HttpError extends Error {
  constructor(status, message, code) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const declared = Number(req.headers['content-length']);
    if (Number.isFinite(declared) && declared > limit) {
      reject(new HttpError(413, 'Request body too large', 'PAYLOAD_TOO_LARGE'));
      return;
    }
    const chunks = [];
    let size = 0;
    let failed = false;
    req.on('data', (chunk) => {
      if (failed) return;
      size += chunk.length;
      if (size > limit) {
        failed = true;
        reject(new HttpError(413, 'Request body too large', 'PAYLOAD_TOO_LARGE'));
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => !failed && resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', (e) => !failed && reject(e));
  });
}

function sendJson(res, status, body, extraHeaders = {}) {
  if (res.writableEnded || res.destroyed) return;
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'cache-control': 'no-store',
    ...extraHeaders,
  });
  res.end(text);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Errors as the client sees them: a message and a code, never a stack or an internal detail. */
function formatError(error, log) {
  const original = error.originalError;
  if (original && !(original instanceof GraphQLError)) {
    log('resolver failed:', original);
    return { message: INTERNAL_MESSAGE, path: error.path, extensions: { code: 'INTERNAL_SERVER_ERROR' } };
  }
  const extensions = { ...(original?.extensions ?? error.extensions ?? {}) };
  return { message: error.message, locations: error.locations, path: error.path, extensions };
}

export function createExamServer({ db, config, clock = createClock(), log = console.error }) {
  const faults = createFaults();
  const app = { db, config, clock, faults, live: null };
  const admin = createAdmin(app);

  async function handleGraphQL(req, res) {
    if (req.method !== 'POST') throw new HttpError(405, 'Use POST for /graphql', 'METHOD_NOT_ALLOWED');
    const raw = await readBody(req, config.maxBodyBytes);
    let body;
    try {
      body = JSON.parse(raw);
    } catch {
      throw new HttpError(400, 'The request body is not valid JSON', 'BAD_REQUEST');
    }
    if (!body || typeof body !== 'object' || typeof body.query !== 'string' || body.query.length === 0) {
      throw new HttpError(400, 'The request has no GraphQL query', 'BAD_REQUEST');
    }
    if (body.query.length > MAX_QUERY_CHARS) throw new HttpError(413, 'The query is too long', 'PAYLOAD_TOO_LARGE');
    const variables = body.variables ?? {};
    if (typeof variables !== 'object' || Array.isArray(variables))
      throw new HttpError(400, 'variables must be an object', 'BAD_REQUEST');
    const operationName = typeof body.operationName === 'string' ? body.operationName : null;

    let document;
    try {
      document = parse(body.query);
    } catch (e) {
      throw new HttpError(400, e.message, 'GRAPHQL_PARSE_FAILED');
    }
    const operation = getOperationAST(document, operationName);
    if (!operation)
      throw new HttpError(
        400,
        operationName ? `Unknown operation "${operationName}"` : 'Name the operation to run',
        'BAD_REQUEST',
      );
    const field = operation.selectionSet.selections.find((s) => s.kind === 'Field')?.name.value ?? null;

    const { delayMs, failure } = faults.take(operation.name?.value ?? null, field);
    if (delayMs > 0) await sleep(delayMs);
    if (failure?.mode === 'drop') {
      req.socket.destroy();
      return;
    }
    if (failure?.mode === 'http503') {
      sendJson(
        res,
        503,
        { errors: [{ message: 'Service unavailable', extensions: { code: 'SERVICE_UNAVAILABLE' } }] },
        corsHeaders(req),
      );
      return;
    }
    if (failure?.mode === 'error') {
      sendJson(
        res,
        200,
        { data: null, errors: [{ message: failure.message, path: [field], extensions: { code: failure.code } }] },
        corsHeaders(req),
      );
      return;
    }

    const validationErrors = validate(schema, document);
    if (validationErrors.length > 0) {
      sendJson(
        res,
        200,
        {
          errors: validationErrors.map((e) => ({
            message: e.message,
            locations: e.locations,
            extensions: { code: CODES.BAD_USER_INPUT },
          })),
        },
        corsHeaders(req),
      );
      return;
    }
    let me;
    const context = {
      app,
      meOrNull() {
        if (me === undefined) {
          const id = studentForAuthorization(db, req.headers.authorization, clock.now());
          me = (id && getStudent(db, id)) || null;
        }
        return me;
      },
      me() {
        const student = context.meOrNull();
        if (!student) throw unauthenticated();
        return student;
      },
    };
    const result = await execute({
      schema,
      document,
      rootValue: root,
      contextValue: context,
      variableValues: variables,
      operationName,
    });
    const reply = {};
    if ('data' in result) reply.data = result.data;
    if (result.errors?.length) {
      // No data at all means the variables did not fit the operation: a bad request.
      reply.errors = result.errors.map((e) => {
        const f = formatError(e, log);
        if (!('data' in result)) f.extensions = { ...f.extensions, code: f.extensions.code ?? CODES.BAD_USER_INPUT };
        return f;
      });
    }
    sendJson(res, 200, reply, corsHeaders(req));
  }

  function corsHeaders(req) {
    const origin = req.headers.origin;
    if (!origin || !isOriginAllowed(origin, config.allowedOrigins)) return {};
    return { 'access-control-allow-origin': origin, 'access-control-allow-credentials': 'true', vary: 'Origin' };
  }

  async function route(req, res) {
    const url = new URL(req.url ?? '/', 'http://exam-server.local');
    const cors = corsHeaders(req);
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        ...cors,
        ...(cors['access-control-allow-origin']
          ? {
              'access-control-allow-methods': 'GET, HEAD, POST, OPTIONS',
              'access-control-allow-headers': 'authorization, content-type, accept',
              'access-control-max-age': '600',
            }
          : {}),
      });
      res.end();
      return;
    }
    switch (url.pathname) {
      case '/graphql':
        return handleGraphQL(req, res);
      case '/generate_204':
        res.writeHead(204, { ...cors, 'cache-control': 'no-store' });
        res.end();
        return;
      case '/cdn-cgi/trace': {
        const text = `fl=0\nh=${req.headers.host ?? 'localhost'}\nip=${req.socket.remoteAddress}\nts=${(Date.now() / 1000).toFixed(3)}\nvisit_scheme=http\nuag=${(req.headers['user-agent'] ?? '').slice(0, 200)}\nloc=ZZ\n`;
        res.writeHead(200, { ...cors, 'content-type': 'text/plain; charset=utf-8', 'cache-control': 'no-store' });
        res.end(req.method === 'HEAD' ? undefined : text);
        return;
      }
      case '/healthz':
        return sendJson(res, 200, { ok: true }, cors);
      default:
        break;
    }
    if (url.pathname === '/admin' || url.pathname.startsWith('/admin/')) {
      if (!config.adminToken) return sendJson(res, 404, { error: 'Not found' });
      if (!admin.authorised(req)) return sendJson(res, 401, { error: 'Admin token required' });
      let body = null;
      if (req.method !== 'GET' && req.method !== 'DELETE') {
        const raw = await readBody(req, 64 * 1024);
        if (raw.trim() !== '') {
          try {
            body = JSON.parse(raw);
          } catch {
            throw new HttpError(400, 'The request body is not valid JSON', 'BAD_REQUEST');
          }
        }
      }
      const [status, reply] = admin.handle(req.method, url, body);
      return sendJson(res, status, reply);
    }
    sendJson(res, 404, { error: 'Not found' }, cors);
  }

  const httpServer = http.createServer((req, res) => {
    route(req, res).catch((error) => {
      if (error instanceof HttpError) {
        sendJson(
          res,
          error.status,
          { errors: [{ message: error.message, extensions: { code: error.code } }] },
          corsHeaders(req),
        );
        if (error.status === 413) req.resume();
        return;
      }
      log('request failed:', error);
      sendJson(
        res,
        500,
        { errors: [{ message: INTERNAL_MESSAGE, extensions: { code: 'INTERNAL_SERVER_ERROR' } }] },
        corsHeaders(req),
      );
    });
  });
  httpServer.requestTimeout = 60_000;
  httpServer.headersTimeout = 30_000;
  app.live = attachLive(httpServer, { allowedOrigins: config.allowedOrigins });
  // Papers whose closing time has passed are handed in for students who never did.
  const sweeper = setInterval(() => {
    try {
      handInClosedPapers(app);
    } catch (e) {
      log('closing sweep failed:', e);
    }
  }, SWEEP_INTERVAL_MS);
  sweeper.unref();

  return {
    app,
    httpServer,
    listen(port = config.port, host = config.host) {
      return new Promise((resolve, reject) => {
        httpServer.once('error', reject);
        httpServer.listen(port, host, () => {
          httpServer.off('error', reject);
          resolve(httpServer.address());
        });
      });
    },
    async close() {
      clearInterval(sweeper);
      httpServer.closeAllConnections?.();
      await app.live.close();
    },
  };
}
