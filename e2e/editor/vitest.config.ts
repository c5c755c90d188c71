import { defineConfig } from 'vitest/config';

// Runs only the editor's browser journeys (they build their own test page).
export default defineConfig({
  test: {
    name: 'editor-e2e',
    environment: 'node',
    include: ['e2e/editor/**/*.test.ts'],
    testTimeout: 60_000,
    hookTimeout: 240_000,
    fileParallelism: false,
  },
});
