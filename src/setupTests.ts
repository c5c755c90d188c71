import '@testing-library/jest-dom/vitest';
import { afterEach } from 'vitest';
import { cleanup } from '@testing-library/react';
import { flushResponsesWrite } from './store/pendingResponses';

afterEach(() => {
  cleanup();
  // A test's last answer is written into its own storage, not into the next test's.
  flushResponsesWrite();
  localStorage.clear();
  sessionStorage.clear();
});
