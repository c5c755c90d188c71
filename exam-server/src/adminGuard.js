// Guesses at the admin token, on the admin API and on the live channel alike: each address may
// get it wrong a few times, then waits before its next try is even compared, twice as long each
// time up to a minute. The right token from an address that has not been guessing is never held up.
import { addressKey, createAttemptLimiter, rule } from './attemptLimiter.js';
import { safeEqual } from './auth.js';

export const ADMIN_GUESS_RULES = Object.freeze({
  address: rule({ free: 10, maxDelayMs: 60_000, quietMs: 15 * 60_000, maxKeys: 50_000 }),
});

export function createAdminGuard({ config, clock }) {
  const limiter = createAttemptLimiter({ clock, rules: ADMIN_GUESS_RULES });
  return {
    /**
     * Whether `token`, sent from `address`, is the admin token: `{ admin: true }`, `{ admin: false }`,
     * or `{ admin: false, retryAfterSecs }` while the address must wait (nothing is compared then).
     */
    check(token, address) {
      if (!config.adminToken || typeof token !== 'string') return { admin: false };
      const attempt = limiter.begin({ address: addressKey(address) ?? 'unknown' });
      if (attempt.retryAfterSecs > 0) return { admin: false, retryAfterSecs: attempt.retryAfterSecs };
      if (!safeEqual(token, config.adminToken)) return { admin: false };
      attempt.succeeded();
      return { admin: true };
    },
  };
}
