import { defineConfig } from 'vitest/config';

// Browser journeys: each file starts its own exam server and Chromium, so files run one
// at a time. Retries only in CI.
export default defineConfig({
  test: {
    name: 'e2e',
    root: new URL('..', import.meta.url).pathname,
    include: ['e2e/**/*.test.ts'],
    // The real host window has its own layer (scripts/test-host-e2e.sh).
    exclude: ['e2e/host/**', '**/node_modules/**'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 180_000,
    hookTimeout: 240_000,
    retry: process.env.CI ? 2 : 0,
  },
});
