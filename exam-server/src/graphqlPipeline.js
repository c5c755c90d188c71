// The /graphql pipeline: read the request, hold it to the query limits, parse it, let injected
// faults act, validate, execute as the signed-in student, and shape errors so that no internal
// detail leaves.
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';
import { buildSchema, execute, getOperationAST, GraphQLError, parse, validate } from 'graphql';
import { studentForDigest, tokenDigest } from './auth.js';
import { CODES, HttpError, INTERNAL_MESSAGE, unauthenticated } from './errors.js';
import { readJsonBody, requireJsonContent } from './http.js';
import { getStudent } from './model.js';
import { QUERY_LIMITS, costRefusal, textRefusal, variablesRefusal } from './queryLimits.js';
import { rootValue } from './resolvers.js';

const SCHEMA_FILE = fileURLToPath(new URL('./schema.graphql', import.meta.url));
export const schema = buildSchema(fs.readFileSync(SCHEMA_FILE, 'utf8'));
const root = rootValue();
const MAX_QUERY_CHARS = 100_000; // longest query text accepted

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const DROPPED = Symbol('dropped');

/** The query, variables and operation name of a POST body; an HttpError when they cannot be read. */
async function readRequest(req, maxBodyBytes) {
  if (req.method !== 'POST') throw new HttpError(405, 'Use POST for /graphql', 'METHOD_NOT_ALLOWED');
  requireJsonContent(req);
  const body = await readJsonBody(req, maxBodyBytes);
  if (!body || typeof body !== 'object' || typeof body.query !== 'string' || body.query.length === 0) {
    throw new HttpError(400, 'The request has no GraphQL query', 'BAD_REQUEST');
  }
  if (body.query.length > MAX_QUERY_CHARS) throw new HttpError(413, 'The query is too long', 'PAYLOAD_TOO_LARGE');
  const variables = body.variables ?? {};
  if (typeof variables !== 'object' || Array.isArray(variables))
    throw new HttpError(400, 'variables must be an object', 'BAD_REQUEST');
  const operationName = typeof body.operationName === 'string' ? body.operationName : null;
  return { query: body.query, variables, operationName };
}

/** The parsed document, the operation to run and its first root field (fault rules may name either). */
function prepare({ query, operationName }) {
  let document;
  try {
    document = parse(query, { maxTokens: QUERY_LIMITS.tokens });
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
  return { document, operation, field };
}

/** What the injected faults do to this request: wait, then drop it, answer in its place, or let it through (null). */
async function applyFaults(faults, operation, field) {
  const { delayMs, failure } = faults.take(operation.name?.value ?? null, field);
  if (delayMs > 0) await sleep(delayMs);
  switch (failure?.mode) {
    case 'drop':
      return DROPPED;
    case 'http503':
      return {
        status: 503,
        body: { errors: [{ message: 'Service unavailable', extensions: { code: 'SERVICE_UNAVAILABLE' } }] },
      };
    case 'error':
      return {
        status: 200,
        body: { data: null, errors: [{ message: failure.message, path: [field], extensions: { code: failure.code } }] },
      };
    default:
      return null;
  }
}

/**
 * The resolvers' context: the client's address, and the signed-in student, looked up at most
 * once and only when asked for.
 */
function requestContext(app, req) {
  let me;
  let digest;
  const context = {
    app,
    address: req.socket.remoteAddress ?? null,
    meOrNull() {
      if (me === undefined) {
        const seat = context.seat();
        const id = seat && studentForDigest(app.db, seat, app.clock.now());
        me = (id && getStudent(app.db, id)) || null;
      }
      return me;
    },
    /** The signed-in computer: the digest of the bearer token it sends, or null without one. */
    seat() {
      if (digest === undefined) {
        const match = /^Bearer\s+(\S+)\s*$/i.exec(String(req.headers.authorization ?? ''));
        digest = match ? tokenDigest(match[1]) : null;
      }
      return digest;
    },
    me() {
      const student = context.meOrNull();
      if (!student) throw unauthenticated();
      return student;
    },
  };
  return context;
}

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

function replyOf(result, log) {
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
  return reply;
}

const validationReply = (errors) => ({
  errors: errors.map((e) => ({
    message: e.message,
    locations: e.locations,
    extensions: { code: CODES.BAD_USER_INPUT },
  })),
});

/** A request over the query limits, answered like a validation error. */
const limitReply = (message) => ({ status: 200, body: validationReply([{ message }]) });

/** Documents kept checked, at most this many (the page sends about twenty different ones), and the longest kept. */
const MAX_CACHED_DOCUMENTS = 200;
const MAX_CACHED_QUERY_CHARS = 20_000;

/**
 * What the query text alone decides, worked out once per text and operation name: the limits'
 * verdict, the parsed document and the validation errors. Every student sends the same few
 * documents, and parsing and validating them again cost more than running the save they carry.
 * A text that cannot be parsed is not kept (its HttpError is thrown each time).
 */
function createDocumentCache() {
  const checked = new Map();
  return function check(request) {
    const key = `${request.operationName ?? ''}\n${request.query}`;
    let entry = checked.get(key);
    if (!entry) {
      const tooLong = textRefusal(request.query);
      entry = { refusal: tooLong };
      if (!tooLong) {
        entry = prepare(request);
        entry.refusal = costRefusal(entry.document);
        entry.validationErrors = entry.refusal ? [] : validate(schema, entry.document);
      }
      if (request.query.length > MAX_CACHED_QUERY_CHARS) return entry;
      if (checked.size >= MAX_CACHED_DOCUMENTS) checked.clear();
      checked.set(key, entry);
    }
    return entry;
  };
}

/**
 * The /graphql handler. Resolves to the reply `{ status, body }` to send, or to null when an
 * injected fault has closed the connection; throws an HttpError for a request it cannot read.
 */
export function createGraphQLPipeline(app, { log }) {
  const check = createDocumentCache();
  return async function runGraphQL(req) {
    const request = await readRequest(req, app.config.maxBodyBytes);
    const { refusal, document, operation, field, validationErrors } = check(request);
    const tooMuch = refusal ?? variablesRefusal(request.variables);
    if (tooMuch) return limitReply(tooMuch);
    const fault = await applyFaults(app.faults, operation, field);
    if (fault === DROPPED) {
      req.socket.destroy();
      return null;
    }
    if (fault) return fault;
    if (validationErrors.length > 0) return { status: 200, body: validationReply(validationErrors) };
    const result = await execute({
      schema,
      document,
      rootValue: root,
      contextValue: requestContext(app, req),
      variableValues: request.variables,
      operationName: request.operationName,
    });
    return { status: 200, body: replyOf(result, log) };
  };
}
