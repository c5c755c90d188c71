// Serves the layers page (layers/index.html: the real layers, store and RenderHTML)
// with Vite's dev server on loopback.
import { resolve } from 'node:path';
import { createServer, type ViteDevServer } from 'vite';
import react from '@vitejs/plugin-react';

export async function serveLayersPage(): Promise<{ url: string; close: () => Promise<void> }> {
  const server: ViteDevServer = await createServer({
    root: resolve(import.meta.dirname, 'layers'),
    configFile: false,
    plugins: [react()],
    logLevel: 'error',
    // Nothing changes under a test: no file watcher (it would take one of the user's few
    // inotify instances, and fail the run when they are used up).
    server: { host: '127.0.0.1', port: 0, watch: null, fs: { allow: [resolve(import.meta.dirname, '../..')] } },
  });
  await server.listen();
  return { url: server.resolvedUrls!.local[0], close: () => server.close() };
}
