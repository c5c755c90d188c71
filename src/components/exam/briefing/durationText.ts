const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** "1 hr 30 mins", "2 hrs", "45 minutes": hours and minutes of a number of seconds. */
export function durationText(seconds: number): string {
  const s = Math.max(0, Number.isFinite(seconds) ? seconds : 0);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s - h * 3600) / 60);
  if (h > 0) return m > 0 ? `${plural(h, 'hr', 'hrs')} ${plural(m, 'min', 'mins')}` : plural(h, 'hr', 'hrs');
  return plural(m, 'minute', 'minutes');
}
