// The closing sweep's timer: what it hands in is tested through POST /admin/sweep (session
// tests); here, that it keeps running after a failure and stops when told.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { startSweeper } from '../src/sweeper.js';

afterEach(() => vi.useRealTimers());

describe('closing sweep timer', () => {
  it('logs a failed sweep, sweeps again on the next tick, and stops when told', () => {
    vi.useFakeTimers();
    let sweeps = 0;
    const app = {
      clock: { now: () => 0 },
      db: {
        prepare() {
          sweeps += 1;
          throw new Error('database is locked');
        },
      },
    };
    const logged = [];
    const stop = startSweeper(app, (...args) => logged.push(args), 1000);
    vi.advanceTimersByTime(2500);
    expect(sweeps).toBe(2);
    expect(logged.map(([what, e]) => [what, e.message])).toEqual([
      ['closing sweep failed:', 'database is locked'],
      ['closing sweep failed:', 'database is locked'],
    ]);
    stop();
    vi.advanceTimersByTime(5000);
    expect(sweeps).toBe(2);
  });
});
