// Words and figures the console shows: status names, times, ages and violation types.
export const STATE_LABEL = {
  'not-started': 'Not started',
  briefing: 'Briefing',
  active: 'Active',
  paused: 'Paused',
  'handed-in': 'Handed in',
  flagged: 'Flagged',
};

/** Order of the status sort: who needs the invigilator first. */
export const STATE_ORDER = ['paused', 'active', 'briefing', 'not-started', 'flagged', 'handed-in'];

const VIOLATION_LABEL = {
  tab_switch: 'switched tab',
  focus_loss: 'left the window',
  copy_paste: 'copy or paste',
  exited_fullscreen: 'left full screen',
};
export const violationLabel = (type) => VIOLATION_LABEL[type] ?? String(type);

const two = (n) => String(n).padStart(2, '0');

/** Seconds as H:MM:SS. */
export function clock(secs) {
  const s = Math.max(0, Math.floor(secs));
  return `${Math.floor(s / 3600)}:${two(Math.floor((s % 3600) / 60))}:${two(s % 60)}`;
}

/** An age in words: "12 s ago", "3 min ago", "1 h 5 min ago". */
export function age(secs) {
  const s = Math.max(0, Math.floor(secs));
  if (s < 60) return `${s} s ago`;
  if (s < 3600) return `${Math.floor(s / 60)} min ago`;
  return `${Math.floor(s / 3600)} h ${Math.floor((s % 3600) / 60)} min ago`;
}

/** A time of day from an ISO date, HH:MM:SS in this browser's zone. */
export function timeOfDay(iso) {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? '' : `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

export const plural = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
