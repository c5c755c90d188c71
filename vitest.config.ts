import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { appVersion } from './scripts/vite/appVersion';

// Page unit and component tests (jsdom) and the reference exam server's tests (node).
// Browser journeys have their own config in e2e/.
export default defineConfig({
  plugins: [react()],
  envPrefix: 'REACT_APP_',
  define: appVersion(),
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: 'page',
          environment: 'jsdom',
          globals: true,
          include: ['src/**/*.test.{ts,tsx}'],
          setupFiles: ['src/setupTests.ts'],
          css: false,
          // A first lazily loaded chunk (the calculator's maths library) is compiled on first
          // use; on a busy two-core machine that alone can pass the default five seconds.
          testTimeout: 15000,
        },
      },
      {
        // The server's tests use the page's operation documents, whose modules read the version.
        define: appVersion(),
        test: {
          name: 'server',
          environment: 'node',
          include: ['exam-server/**/*.test.{js,mjs}'],
          testTimeout: 20000,
        },
      },
    ],
  },
});
