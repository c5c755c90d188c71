// The admin API's HTTP door: off without a configured token, the bearer token, the JSON body
// and the reply of the admin routes.
import { createAdmin } from './admin.js';
import { FileReply, readJsonBody, sendJson } from './http.js';

const MAX_ADMIN_BODY_BYTES = 64 * 1024;

export const isAdminPath = (pathname) => pathname === '/admin' || pathname.startsWith('/admin/');

/** The admin guard's answer for the request's bearer token (none: not admin, nothing counted). */
function authorised(app, req) {
  const match = /^Bearer\s+(\S+)$/i.exec(req.headers.authorization ?? '');
  return match ? app.adminGuard.check(match[1], req.socket.remoteAddress) : { admin: false };
}

/** An admin request's body: none for GET and DELETE, null when blank, otherwise JSON. */
export function readAdminBody(req) {
  if (req.method === 'GET' || req.method === 'DELETE') return Promise.resolve(null);
  return readJsonBody(req, MAX_ADMIN_BODY_BYTES, { allowEmpty: true });
}

export function createAdminHttp(app) {
  const admin = createAdmin(app);
  return async function serveAdmin(req, res, url) {
    const token = app.config.adminToken;
    if (!token) return sendJson(res, 404, { error: 'Not found' });
    const guard = authorised(app, req);
    if (guard.retryAfterSecs) {
      res.setHeader('retry-after', String(guard.retryAfterSecs));
      return sendJson(res, 429, { error: `Too many wrong admin tokens: try again in ${guard.retryAfterSecs} s` });
    }
    if (!guard.admin) return sendJson(res, 401, { error: 'Admin token required' });
    const body = await readAdminBody(req);
    const [status, reply] = await admin.handle(req.method, url, body);
    await app.durability.sync();
    if (reply instanceof FileReply) return reply.send(res, status);
    sendJson(res, status, reply);
  };
}
