// Serves a built page the way the host does: a known file as itself, any other
// path as index.html, so a reload on a route loads the page again.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.txt': 'text/plain',
  '.ico': 'image/vnd.microsoft.icon',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.woff': 'application/font-woff',
  '.woff2': 'application/font-woff',
  '.ttf': 'application/font-sfnt',
};

async function fileFor(root, urlPath) {
  const path = normalize(join(root, decodeURIComponent(urlPath.split('?')[0])));
  if (path !== root && !path.startsWith(root + sep)) return null;
  try {
    return (await stat(path)).isFile() ? path : null;
  } catch {
    return null;
  }
}

/**
 * Starts a server for `root` on a free loopback port.
 * @param {string} root absolute path of the built page
 * @returns {Promise<{ url: string, close: () => Promise<void> }>}
 */
export async function serveBuiltPage(root) {
  const server = createServer(async (request, response) => {
    const path = (await fileFor(root, request.url ?? '/')) ?? join(root, 'index.html');
    try {
      const body = await readFile(path);
      response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
