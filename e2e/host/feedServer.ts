// An update feed and its package on loopback, at the address a test build of the host has
// compiled in, the package at the path of its address in the release's feed. The package is
// sent in pieces with short pauses, so a download takes long enough for the page to show its
// progress.
import { createServer, type Server } from 'node:http';

export const FEED_PATH = '/releases/latest/download/latest.json';

export interface FeedServer {
  /** The feed answered from now on. */
  setFeed(feed: Record<string, unknown>): void;
  /** Paths asked for, in order. */
  requests: string[];
  stop(): Promise<void>;
}

export async function startFeedServer(
  port: number,
  pkg: Buffer,
  packagePath: string,
  pieces = 40,
  pauseMs = 30,
): Promise<FeedServer> {
  let feed: Record<string, unknown> = {};
  const requests: string[] = [];
  const server: Server = createServer((req, res) => {
    requests.push(req.url ?? '');
    if (req.url === FEED_PATH) {
      res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(feed));
    } else if (req.url === packagePath) {
      res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': pkg.length });
      const size = Math.ceil(pkg.length / pieces);
      let at = 0;
      const next = () => {
        if (at >= pkg.length) return void res.end();
        res.write(pkg.subarray(at, at + size));
        at += size;
        setTimeout(next, pauseMs);
      };
      next();
    } else {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve());
  });
  return {
    setFeed: (f) => (feed = f),
    requests,
    stop: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
