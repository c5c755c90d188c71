import os from 'node:os';
import { defineConfig } from 'vitest/config';
import { appVersion } from '../scripts/vite/appVersion';

// Browser journeys: each file starts its own exam server (a free port, a database of its own) and
// Chromium, so files are independent. They run side by side on a machine with room for it, one
// file per two cores (E2E_FILES_AT_ONCE overrides), and one at a time on a two-core machine, where
// two Chromiums beside each other slow both past their waits. Retries only in CI.
const filesAtOnce = Number(process.env.E2E_FILES_AT_ONCE) || Math.max(1, Math.floor(os.cpus().length / 2));

export default defineConfig({
  // Journeys that load the page's own modules (the GraphQL client) need its built-in version.
  define: appVersion(),
  test: {
    name: 'e2e',
    root: new URL('..', import.meta.url).pathname,
    include: ['e2e/**/*.test.ts'],
    // The real host window has its own layer (scripts/test-host-e2e.sh).
    exclude: ['e2e/host/**', '**/node_modules/**'],
    environment: 'node',
    fileParallelism: filesAtOnce > 1,
    maxWorkers: filesAtOnce,
    minWorkers: 1,
    testTimeout: 180_000,
    hookTimeout: 240_000,
    retry: process.env.CI ? 2 : 0,
  },
});
