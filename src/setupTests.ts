import { afterEach } from 'vitest';

// Files that touch no DOM say `// @vitest-environment node` at their top and run without jsdom's
// set-up (a large part of a small file's time); there is then no document or storage to clean.
if (typeof document !== 'undefined') {
  await import('@testing-library/jest-dom/vitest');
  const { cleanup } = await import('@testing-library/react');
  afterEach(() => {
    cleanup();
    localStorage.clear();
    sessionStorage.clear();
  });
}
