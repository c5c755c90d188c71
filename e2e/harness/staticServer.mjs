// The one static server of the browser tests. It serves files held in memory, the way the host
// serves the page: a known path as itself, any other path as /index.html, so a reload on a route
// loads the page again.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
};

/**
 * Every file of a built page, read at once (a rebuild during a test then changes nothing), keyed
 * by URL path. Source maps are left out; scripts and HTML pass through `rewrite`.
 * @param {string} root
 * @param {(text: string) => string} [rewrite]
 * @returns {Map<string, Buffer>}
 */
export function readBuild(root, rewrite) {
  const files = new Map();
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (!entry.name.endsWith('.map')) {
        let body = fs.readFileSync(full);
        if (rewrite && /\.(js|html)$/.test(entry.name)) body = Buffer.from(rewrite(body.toString('utf8')));
        files.set('/' + path.relative(root, full).split(path.sep).join('/'), body);
      }
    }
  };
  walk(root);
  return files;
}

/**
 * Serves `files` on a free loopback port, uncached. A path not held gets /index.html when there is
 * one, else 404.
 * @param {Map<string, Buffer | string>} files
 * @returns {Promise<{ url: string, close(): Promise<void> }>}
 */
export async function serveFiles(files) {
  const server = http.createServer((req, res) => {
    let pathname = '/';
    try {
      pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://page.local').pathname);
    } catch {
      // a malformed escape: answer with the page
    }
    const name = files.has(pathname) ? pathname : '/index.html';
    if (!files.has(name)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'content-type': CONTENT_TYPES[path.extname(name)] ?? 'application/octet-stream',
      'cache-control': 'no-store',
    });
    res.end(req.method === 'HEAD' ? undefined : files.get(name));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
