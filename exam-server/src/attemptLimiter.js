// Limits on failed attempts (sign-in, exam codes). Each key (an address, an account, a code) may
// fail `limits[kind]` times within a sliding window; after that its attempts are refused until the
// oldest failure leaves the window. An attempt counts as failed from the moment it starts, so
// attempts running side by side are counted too; one that succeeds takes its count back.

/**
 * @param clock `{ now() }` in ms (the server's adjustable clock, or a test's)
 * @param windowMs how long a failure counts
 * @param limits failures allowed per kind of key, e.g. `{ address: 30, account: 10 }`
 * @param maxKeys keys kept at most; beyond it expired keys go first, then the oldest
 */
export function createAttemptLimiter({ clock, windowMs, limits, maxKeys = 50_000 }) {
  const failures = new Map(); // key -> failure times in ms, oldest first

  function recent(key, now) {
    const times = failures.get(key);
    if (!times) return [];
    while (times.length > 0 && times[0] <= now - windowMs) times.shift();
    if (times.length === 0) failures.delete(key);
    return times;
  }

  function makeRoom(now) {
    if (failures.size < maxKeys) return;
    for (const key of [...failures.keys()]) recent(key, now);
    for (const key of failures.keys()) {
      if (failures.size < maxKeys * 0.9) break;
      failures.delete(key);
    }
  }

  return {
    /**
     * Starts an attempt under `keys` (kind -> value; empty values are left out). Returns
     * `{ retryAfterSecs }` when a key is at its limit (nothing is counted then), otherwise
     * `{ retryAfterSecs: 0, succeeded() }`.
     */
    begin(keys) {
      const now = clock.now();
      const named = Object.entries(keys)
        .filter(([kind, value]) => value && limits[kind])
        .map(([kind, value]) => [`${kind}:${value}`, limits[kind]]);
      let waitMs = 0;
      for (const [key, limit] of named) {
        const times = recent(key, now);
        if (times.length >= limit) waitMs = Math.max(waitMs, times[times.length - limit] + windowMs - now);
      }
      if (waitMs > 0) return { retryAfterSecs: Math.max(1, Math.ceil(waitMs / 1000)), succeeded() {} };
      makeRoom(now);
      for (const [key] of named) {
        const times = failures.get(key) ?? [];
        times.push(now);
        failures.set(key, times);
      }
      return {
        retryAfterSecs: 0,
        succeeded() {
          for (const [key] of named) {
            const times = failures.get(key);
            const at = times?.lastIndexOf(now) ?? -1;
            if (at >= 0) times.splice(at, 1);
            if (times?.length === 0) failures.delete(key);
          }
        },
      };
    },
  };
}

/**
 * The key of a client address: IPv4 as it is, IPv6 by its /64 network (one machine is usually
 * given a whole /64, so single addresses would cost an attacker nothing).
 */
export function addressKey(address) {
  if (typeof address !== 'string' || address === '') return null;
  const mapped = /^::ffff:(\d+\.\d+\.\d+\.\d+)$/i.exec(address);
  if (mapped) return mapped[1];
  if (!address.includes(':')) return address;
  const [head, tail = ''] = address.split('%')[0].split('::');
  const left = head ? head.split(':') : [];
  const right = address.includes('::') && tail ? tail.split(':') : [];
  const groups = address.includes('::')
    ? [...left, ...Array(8 - left.length - right.length).fill('0'), ...right]
    : left;
  return `${groups
    .slice(0, 4)
    .map((g) => g.toLowerCase().replace(/^0+(?=.)/, ''))
    .join(':')}::/64`;
}
