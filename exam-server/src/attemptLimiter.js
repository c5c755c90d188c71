// Slowing down guessing (sign-in, exam codes, the admin token). Each key (an account and the
// address it is tried from, an account from anywhere, an address) may fail a few times freely;
// after that every failure makes the next attempt under that key wait, twice as long each time up
// to a ceiling. Nobody is locked out: the rightful user waits seconds, not a quarter of an hour,
// while a guesser's rate falls to one try per ceiling. A key forgets its failures after a quiet
// spell with none. An attempt counts as failed from the moment it starts, so attempts running
// side by side are counted too; one that succeeds takes its failure back.

/**
 * One kind of key. `free` failures cost nothing; the next waits `firstDelayMs`, doubling up to
 * `maxDelayMs`; failures older than `quietMs` since the last one are forgotten; `clearOnSuccess`
 * wipes the key when an attempt under it succeeds. At most `maxKeys` keys are kept, the least
 * recently failed going first; a kind whose keys the caller bounds itself (known accounts) has
 * no such limit, so that no flood of other keys can wash its state away.
 */
export function rule({ free, firstDelayMs = 1000, maxDelayMs, quietMs, maxKeys = Infinity, clearOnSuccess = false }) {
  return Object.freeze({ free, firstDelayMs, maxDelayMs, quietMs, maxKeys, clearOnSuccess });
}

const delayAfter = (r, failures) =>
  failures <= r.free ? 0 : Math.min(r.maxDelayMs, r.firstDelayMs * 2 ** Math.min(30, failures - r.free - 1));

/**
 * @param clock `{ now() }` in ms (the server's adjustable clock, or a test's)
 * @param rules kind of key -> rule(...)
 */
export function createAttemptLimiter({ clock, rules }) {
  const tables = Object.fromEntries(Object.keys(rules).map((kind) => [kind, new Map()])); // key -> { failures, last, next }

  function current(kind, key, now) {
    const entry = tables[kind].get(key);
    if (entry && now - entry.last > rules[kind].quietMs) {
      tables[kind].delete(key);
      return null;
    }
    return entry ?? null;
  }

  function fail(kind, key, now) {
    const table = tables[kind];
    const r = rules[kind];
    const entry = current(kind, key, now) ?? { failures: 0, last: now, next: 0 };
    table.delete(key); // re-inserted last: the table's order is the order of last failure
    if (table.size >= r.maxKeys) table.delete(table.keys().next().value);
    entry.failures += 1;
    entry.last = now;
    entry.next = now + delayAfter(r, entry.failures);
    table.set(key, entry);
  }

  function takeBack(kind, key, now) {
    const entry = tables[kind].get(key);
    if (!entry) return;
    if (rules[kind].clearOnSuccess) {
      tables[kind].delete(key);
      return;
    }
    entry.failures = Math.max(0, entry.failures - 1);
    entry.next = entry.last + delayAfter(rules[kind], entry.failures);
    if (entry.failures === 0 && entry.next <= now) tables[kind].delete(key);
  }

  return {
    /**
     * Starts an attempt under `keys` (kind -> value; empty values are left out). Returns
     * `{ retryAfterSecs }` while a key must still wait (nothing is counted then), otherwise
     * `{ retryAfterSecs: 0, succeeded() }`.
     */
    begin(keys) {
      const now = clock.now();
      const named = Object.entries(keys).filter(([kind, value]) => value && rules[kind]);
      let waitMs = 0;
      for (const [kind, key] of named) {
        const entry = current(kind, key, now);
        if (entry && entry.next > now) waitMs = Math.max(waitMs, entry.next - now);
      }
      if (waitMs > 0) return { retryAfterSecs: Math.max(1, Math.ceil(waitMs / 1000)), succeeded() {} };
      for (const [kind, key] of named) fail(kind, key, now);
      return {
        retryAfterSecs: 0,
        succeeded() {
          for (const [kind, key] of named) takeBack(kind, key, clock.now());
        },
      };
    },

    /** Forgets the failures of the keys that `match(kind, key)` accepts; returns how many. */
    clear(match) {
      let cleared = 0;
      for (const [kind, table] of Object.entries(tables)) {
        for (const key of [...table.keys()]) {
          if (match(kind, key)) {
            table.delete(key);
            cleared += 1;
          }
        }
      }
      return cleared;
    },

    /** Keys kept, per kind (for tests and the admin API's health). */
    sizes: () => Object.fromEntries(Object.entries(tables).map(([kind, t]) => [kind, t.size])),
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
