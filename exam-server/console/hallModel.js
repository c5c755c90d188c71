// The hall's rows, one per student, as the server last told of them: kept by student, newer
// news winning, with the filter, the sort, the selection and the counts the table shows.
import { STATE_ORDER } from './format.js';

/** Sessions that may still change by the student's hand. */
export const OPEN_STATES = new Set(['briefing', 'active', 'paused']);

/** A save older than this makes an active row stand out. */
export const STALE_SAVE_SECS = 60;

export function createHallModel() {
  const rows = new Map(); // studentId -> { data, receivedAt }
  const selected = new Set();
  const view = { search: '', state: '', sort: 'name' };

  const secsSince = (entry, now) => (now - entry.receivedAt) / 1000;

  /** Seconds left now: counted down from the server's figure while the session runs. */
  function timeLeft(entry, now) {
    const { data } = entry;
    if (data.timeLeftSecs === null) return null;
    return data.counting ? Math.max(0, data.timeLeftSecs - secsSince(entry, now)) : data.timeLeftSecs;
  }

  /** Age of the last save now, or null when nothing was saved. */
  function saveAge(entry, now) {
    const { data } = entry;
    return data.lastSaveAgeSecs === null ? null : data.lastSaveAgeSecs + secsSince(entry, now);
  }

  /** An active session with no save for over a minute (counted from its begin when it never saved). */
  function isStale(entry, now) {
    const { data } = entry;
    if (data.state !== 'active') return false;
    const quiet = saveAge(entry, now) ?? (data.begunAgeSecs === null ? 0 : data.begunAgeSecs + secsSince(entry, now));
    return quiet > STALE_SAVE_SECS;
  }

  function matches(entry) {
    const { data } = entry;
    if (view.state && data.state !== view.state) return false;
    if (!view.search) return true;
    const needle = view.search.toLowerCase();
    return (
      (data.studentName ?? '').toLowerCase().includes(needle) ||
      (data.studentNumber ?? '').toLowerCase().includes(needle)
    );
  }

  const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });
  const byName = (a, b) => collator.compare(a.data.studentName ?? '', b.data.studentName ?? '');
  const SORTS = {
    name: byName,
    number: (a, b) => collator.compare(a.data.studentNumber ?? '', b.data.studentNumber ?? ''),
    state: (a, b) => STATE_ORDER.indexOf(a.data.state) - STATE_ORDER.indexOf(b.data.state),
    timeLeft: (a, b, now) => (timeLeft(a, now) ?? Infinity) - (timeLeft(b, now) ?? Infinity),
    lastSave: (a, b, now) => (saveAge(b, now) ?? -1) - (saveAge(a, now) ?? -1),
    violations: (a, b) => b.data.violations - a.data.violations,
  };

  return {
    view,
    selected,
    timeLeft,
    saveAge,
    isStale,
    get: (id) => rows.get(id),
    all: () => rows.values(),
    get size() {
      return rows.size;
    },

    /**
     * Takes a row the server sent unless a newer one of that student is already held (news
     * from the live channel and a snapshot may cross). Returns the entry, or null when ignored.
     */
    put(data, receivedAt) {
      const held = rows.get(data.studentId);
      if (held && held.data.updatedAt && data.updatedAt && data.updatedAt < held.data.updatedAt) return null;
      if (held && held.data.sessionId && !data.sessionId) return null;
      if (held && data.attemptNumber < held.data.attemptNumber) return null;
      const entry = { data, receivedAt };
      rows.set(data.studentId, entry);
      return entry;
    },

    clear() {
      rows.clear();
      selected.clear();
    },

    /** The student ids shown, in order. */
    shown(now) {
      const sort = SORTS[view.sort] ?? byName;
      return [...rows.values()]
        .filter(matches)
        .sort((a, b) => sort(a, b, now) || byName(a, b))
        .map((e) => e.data.studentId);
    },

    /** Whether a change from `before` to `after` can move the row or hide it. */
    movesRow(before, after) {
      if (!before) return true;
      if (before.state !== after.state && (view.state || view.sort === 'state')) return true;
      if (view.sort === 'violations' && before.violations !== after.violations) return true;
      if (view.sort === 'timeLeft' && before.timeLeftSecs !== after.timeLeftSecs) return true;
      if (view.sort === 'lastSave' && before.lastSaveAgeSecs !== after.lastSaveAgeSecs) return true;
      return false;
    },

    counts() {
      const c = { expected: rows.size, started: 0, active: 0, paused: 0, handedIn: 0, flagged: 0, violations: 0 };
      for (const { data } of rows.values()) {
        if (data.state === 'active') c.active += 1;
        if (data.state === 'paused') c.paused += 1;
        if (data.state === 'handed-in') c.handedIn += 1;
        if (data.state === 'flagged') c.flagged += 1;
        if (data.state !== 'not-started' && data.state !== 'briefing') c.started += 1;
        c.violations += data.violations;
      }
      return c;
    },
  };
}
