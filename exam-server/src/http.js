// HTTP plumbing the routes share: request bodies within a size limit, and JSON replies.
import { HttpError } from './errors.js';

/** The whole body as text; HTTP 413 as soon as it (or its declared length) passes `limit` bytes. */
export function readBody(req, limit) {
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

/** Whether the request says its body is JSON (`application/json`, parameters such as charset allowed). */
function isJsonContent(req) {
  const type = (req.headers['content-type'] ?? '').split(';')[0].trim().toLowerCase();
  return type === 'application/json';
}

/**
 * HTTP 415 unless the body is declared as JSON. Browsers send other types (text/plain, forms)
 * from any page without asking the server first; JSON needs a preflight the server can refuse.
 */
export function requireJsonContent(req) {
  if (!isJsonContent(req)) {
    throw new HttpError(
      415,
      'Send the request body as JSON (content-type: application/json).',
      'UNSUPPORTED_MEDIA_TYPE',
    );
  }
}

/**
 * The body parsed as JSON: HTTP 415 when it is not declared as JSON, 400 when it does not parse.
 * With `allowEmpty`, a blank body is null whatever its type.
 */
export async function readJsonBody(req, limit, { allowEmpty = false } = {}) {
  const raw = await readBody(req, limit);
  if (allowEmpty && raw.trim() === '') return null;
  requireJsonContent(req);
  try {
    return JSON.parse(raw);
  } catch {
    throw new HttpError(400, 'The request body is not valid JSON', 'BAD_REQUEST');
  }
}

export function sendJson(res, status, body, extraHeaders = {}) {
  if (res.writableEnded || res.destroyed) return;
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'cache-control': 'no-store',
    ...extraHeaders,
  });
  res.end(text);
}

/** A reply that is a file rather than JSON (a CSV export): its text, type and download name. */
export class FileReply {
  constructor(text, contentType, filename) {
    this.text = text;
    this.contentType = contentType;
    this.filename = filename;
  }

  send(res, status) {
    res.writeHead(status, {
      'content-type': this.contentType,
      'content-disposition': `attachment; filename="${this.filename.replace(/[^\w.-]/g, '_')}"`,
      'cache-control': 'no-store',
      'x-content-type-options': 'nosniff',
    });
    res.end(this.text);
  }
}
