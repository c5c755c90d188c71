// The exam server's HTTP front: one node:http server carrying /graphql, the probe stand-ins,
// the admin API and the live channel, with CORS for the allowed origins, and its start and stop.
import http from 'node:http';
import { createAdminGuard } from './adminGuard.js';
import { createAdminHttp, isAdminPath } from './adminHttp.js';
import { createConsoleHttp, isConsolePath } from './consoleHttp.js';
import { startCheckpoints } from './checkpoints.js';
import { createClock } from './clock.js';
import { createDurability } from './durability.js';
import { isOriginAllowed } from './config.js';
import { HttpError, INTERNAL_MESSAGE } from './errors.js';
import { createFaults } from './faults.js';
import { createStaffView } from './hall/routes.js';
import { createGraphQLPipeline } from './graphqlPipeline.js';
import { sendJson } from './http.js';
import { attachLive } from './live.js';
import { createLiveAccess } from './liveAccess.js';
import { createSignInLimiters } from './signIn.js';
import { startSweeper } from './sweeper.js';

export function createExamServer({ db, config, clock = createClock(), log = console.error }) {
  const faults = createFaults();
  const durability = createDurability(db);
  const checkpoints = startCheckpoints(db, { log });
  const app = {
    db,
    config,
    clock,
    faults,
    durability,
    live: null,
    signInLimits: createSignInLimiters(clock, { addressFree: config.signInAddressLimit }),
  };
  app.adminGuard = createAdminGuard(app);
  const runGraphQL = createGraphQLPipeline(app, { log });
  const serveAdmin = createAdminHttp(app);
  const serveConsole = createConsoleHttp(app);

  function corsHeaders(req) {
    const origin = req.headers.origin;
    if (!origin || !isOriginAllowed(origin, config.allowedOrigins)) return {};
    return { 'access-control-allow-origin': origin, 'access-control-allow-credentials': 'true', vary: 'Origin' };
  }

  function preflight(res, cors) {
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
  }

  async function route(req, res) {
    const url = new URL(req.url ?? '/', 'http://exam-server.local');
    const cors = corsHeaders(req);
    if (req.method === 'OPTIONS') return preflight(res, cors);
    switch (url.pathname) {
      case '/graphql': {
        const reply = await runGraphQL(req);
        // Nothing is acknowledged before it is on disk.
        await app.durability.sync();
        if (reply) sendJson(res, reply.status, reply.body, cors);
        return;
      }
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
    // The admin API answers without CORS headers: only tools and tests call it, never the page.
    if (isAdminPath(url.pathname)) return serveAdmin(req, res, url);
    if (isConsolePath(url.pathname)) return serveConsole(req, res, url);
    sendJson(res, 404, { error: 'Not found' }, cors);
  }

  /** Every failure still gets a reply: its own status for an HttpError, otherwise a logged 500. */
  function replyToFailure(req, res, error) {
    if (error instanceof HttpError) {
      sendJson(
        res,
        error.status,
        { errors: [{ message: error.message, extensions: { code: error.code } }] },
        corsHeaders(req),
      );
      // Drain what is left of the body (too large, wrong type) so the reply reaches the client.
      req.resume();
      return;
    }
    log('request failed:', error);
    sendJson(
      res,
      500,
      { errors: [{ message: INTERNAL_MESSAGE, extensions: { code: 'INTERNAL_SERVER_ERROR' } }] },
      corsHeaders(req),
    );
  }

  const httpServer = http.createServer((req, res) => {
    route(req, res).catch((error) => replyToFailure(req, res, error));
  });
  httpServer.requestTimeout = 60_000;
  httpServer.headersTimeout = 30_000;
  // A student saves every few seconds. Kept-alive connections idle for Node's default 5 s were
  // closed by the server just as a client sent its next save on them ("other side closed"),
  // and the save had to be sent again; a minute outlasts any gap between two saves.
  httpServer.keepAliveTimeout = 65_000;
  app.live = attachLive(httpServer, {
    allowedOrigins: config.allowedOrigins,
    access: createLiveAccess(app),
    staffView: createStaffView(app),
  });
  const stopSweeper = startSweeper(app, log);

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
      stopSweeper();
      httpServer.closeAllConnections?.();
      await app.live.close();
      await app.durability.close();
      await checkpoints.close();
    },
  };
}
