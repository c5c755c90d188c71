// The invigilator's console: plain modules and a stylesheet from exam-server/console/, served
// as they are (no build step) under /invigilate, with the live channel's client beside them.
// Every reply carries a strict content security policy: the page runs only its own scripts and
// talks only to this server.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sendJson } from './http.js';

const CONSOLE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../console');
const require = createRequire(import.meta.url);
// socket.io-client's entry is build/cjs/index.js; its browser module sits in dist/.
const SOCKET_CLIENT = path.join(path.dirname(require.resolve('socket.io-client')), '../../dist/socket.io.esm.min.js');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
};

export const CONSOLE_CSP = [
  "default-src 'none'",
  "script-src 'self'",
  "style-src 'self'",
  "img-src 'self' data:",
  "connect-src 'self'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

const HEADERS = {
  'content-security-policy': CONSOLE_CSP,
  'x-content-type-options': 'nosniff',
  'referrer-policy': 'no-referrer',
  'x-frame-options': 'DENY',
  'cache-control': 'no-cache',
};

export const isConsolePath = (pathname) => pathname === '/invigilate' || pathname.startsWith('/invigilate/');

/** The file a console path names, or null: only plain names inside the console's folder. */
function fileFor(pathname) {
  const rest = pathname.slice('/invigilate'.length).replace(/^\//, '');
  if (rest === '' || rest === 'index.html') return path.join(CONSOLE_DIR, 'index.html');
  if (rest === 'vendor/socket.io.esm.min.js') return SOCKET_CLIENT;
  if (!/^[a-zA-Z0-9_-]+\.(js|css|png)$/.test(rest)) return null;
  return path.join(CONSOLE_DIR, rest);
}

export function createConsoleHttp(app) {
  return function serveConsole(req, res, url) {
    if (!app.config.adminToken) return sendJson(res, 404, { error: 'Not found' });
    if (req.method !== 'GET' && req.method !== 'HEAD') return sendJson(res, 405, { error: 'Method not allowed' });
    const file = fileFor(url.pathname);
    let body;
    try {
      body = file ? fs.readFileSync(file) : null;
    } catch {
      body = null;
    }
    if (!body) return sendJson(res, 404, { error: 'Not found' }, HEADERS);
    res.writeHead(200, { ...HEADERS, 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    res.end(req.method === 'HEAD' ? undefined : body);
  };
}
