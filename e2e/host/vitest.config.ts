import { defineConfig } from 'vitest/config';

// The host window tests: one driver, one window at a time.
export default defineConfig({
  test: {
    name: 'host-e2e',
    root: new URL('../..', import.meta.url).pathname,
    include: ['e2e/host/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
