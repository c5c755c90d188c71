// Where a pointer click's time goes in the real window, from the XTest click to the X frame that
// shows its result: a probe in the page (installed once per document through the driver) times
// the click's arrival, the click's task (its handlers and React's render, with every storage
// write in it), the next rendering opportunity (a requestAnimationFrame asked for at the end of
// the click's handlers) and the first task after that frame (the page's frame done: style,
// layout and paint); the watcher's X frame closes it. The page's clock and the bench's are both
// read against the system's real-time clock near each click, so the page's marks are placed on
// the watcher's clock (to about a millisecond).

/** Installs the probe (once per document); each timed click is armed before and read after. */
export const INSTALL_PROBE = `
if (window.__clickProbe) return true;
const now = () => performance.now();
const probe = { armed: false, rec: null };
const setItem = Storage.prototype.setItem;
Storage.prototype.setItem = function (key, value) {
  const start = now();
  try {
    return setItem.call(this, key, value);
  } finally {
    if (probe.rec) probe.rec.writes.push([String(key), start, now(), String(value).length]);
  }
};
addEventListener('mousedown', () => {
  if (probe.armed && !probe.rec) probe.rec = { down: now(), writes: [] };
}, true);
addEventListener('click', () => {
  const r = probe.rec;
  if (r && r.clickStart === undefined) r.clickStart = now();
}, true);
// The click's own task ends after the last of its events' handlers and the microtasks after them
// (React renders a discrete event's update in a microtask).
const ended = () => {
  const r = probe.rec;
  if (!r || r.clickStart === undefined || r.raf !== undefined) return;
  r.taskEnd = now();
  queueMicrotask(() => { if (r.raf === undefined) r.taskEnd = now(); });
  if (r.frameAsked) return;
  r.frameAsked = true;
  requestAnimationFrame(() => {
    r.raf = now();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      r.afterFrame = now();
      channel.port1.close();
    };
    channel.port2.postMessage(null);
  });
};
for (const type of ['click', 'input', 'change']) addEventListener(type, ended);
// The page's real-time clock against its monotonic one: Date.now() is whole milliseconds, rounded
// down, so the largest difference over a few milliseconds is the closest.
probe.offset = () => {
  let best = -Infinity;
  for (const end = now() + 3; now() < end; ) best = Math.max(best, Date.now() - now());
  return best;
};
window.__clickProbe = probe;
return true;`;

export const ARM_PROBE = 'window.__clickProbe.armed = true; window.__clickProbe.rec = null; return true;';

export const READ_PROBE = `
const probe = window.__clickProbe;
const rec = probe.rec;
probe.armed = false;
probe.rec = null;
return { rec, offset: probe.offset() };`;

/** The bench's monotonic clock (process.hrtime, the watcher's) against the real-time clock, in ms. */
export function benchOffset() {
  let best = -Infinity;
  const hr = () => Number(process.hrtime.bigint()) / 1e6;
  for (const end = hr() + 3; hr() < end; ) best = Math.max(best, Date.now() - hr());
  return best;
}

/** The parts of one click, in ms: the page's marks placed on the watcher's clock (`clickAt`). */
export function splitOf({ rec, offset }, clickAt, shownMs, bench) {
  if (!rec || rec.clickStart === undefined || rec.afterFrame === undefined || shownMs === null) return null;
  // A page time as ms after the XTest click.
  const at = (t) => t + offset - (clickAt + bench);
  const writes = rec.writes.filter(([, start]) => start >= rec.clickStart && start <= rec.taskEnd);
  return {
    toPage: at(rec.clickStart),
    task: rec.taskEnd - rec.clickStart,
    storage: writes.reduce((n, [, start, end]) => n + end - start, 0),
    toFrame: rec.raf - rec.taskEnd,
    frame: rec.afterFrame - rec.raf,
    toScreen: shownMs - at(rec.afterFrame),
    total: shownMs,
  };
}

export const SPLIT_PARTS = [
  ['toPage', 'XTest click to the click event in the page'],
  ['task', "the click's task (handlers and render)"],
  ['storage', '  of which storage writes'],
  ['toFrame', 'task end to the next rendering opportunity (rAF)'],
  ['frame', "rAF to the page's frame done (style, layout, paint)"],
  ['toScreen', 'frame done to the X frame showing it'],
  ['total', 'XTest click to the X frame'],
];

const sorted = (list) => [...list].sort((a, b) => a - b);
const pick = (list, q) => (list.length ? sorted(list)[Math.min(list.length - 1, Math.floor(list.length * q))] : NaN);

/** p50/p95 of each part over the clicks whose parts were all seen. */
export function splitStats(splits) {
  const seen = splits.filter(Boolean);
  return {
    clicks: seen.length,
    parts: Object.fromEntries(
      SPLIT_PARTS.map(([key]) => [key, { p50: pick(seen.map((s) => s[key]), 0.5), p95: pick(seen.map((s) => s[key]), 0.95) }]),
    ),
  };
}

/** One column per row label (a paper, a floor page), one line per part: p50/p95 ms. */
export function printSplit(title, rows) {
  const width = 24;
  console.log(title);
  console.log(`  ${''.padEnd(52)}${rows.map((r) => r.label.slice(0, width - 2).padStart(width)).join('')}`);
  console.log(`  ${'(p50/p95 ms; clicks seen)'.padEnd(52)}${rows.map((r) => `${r.split.clicks}`.padStart(width)).join('')}`);
  for (const [key, text] of SPLIT_PARTS) {
    const cells = rows.map((r) => {
      const { p50, p95 } = r.split.parts[key];
      return `${Number.isNaN(p50) ? '—' : p50.toFixed(1)}/${Number.isNaN(p95) ? '—' : p95.toFixed(1)}`.padStart(width);
    });
    console.log(`  ${text.padEnd(52)}${cells.join('')}`);
  }
}
