// The hall's run cut into windows of a few seconds: in each, the sign-ins, begins and saves sent,
// the saves' latency (p50/p95/max), and the CPU the server and the driver processes used. Shows
// whether slow saves gather in the sign-in minute (password hashing and the drivers' own sign-in
// work sharing the cores) or spread over the whole paper.

const pick = (sorted, q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))] : NaN);

/**
 * @param {object} o
 * @param {number} o.windowMs the width of a window
 * @param {Array<{ signIn: number[], begin: number[], save: number[] }>} o.drivers each driver's
 *   send times (ms from the hall's start; `save` as pairs: send time, latency)
 * @param {Array<{ at: number, cpu: number }>} o.server the server's CPU (cores) each second, at ms from the start
 * @param {Array<{ at: number, cpu: number }>} o.driverCpu the drivers' CPU together, likewise
 * @returns {Array<{ fromSecs: number, signIns: number, begins: number, saves: number,
 *   saveMs: { p50: number, p95: number, max: number }, serverCpu: number, driverCpu: number }>}
 */
export function hallTimeline({ windowMs, drivers, server, driverCpu }) {
  const windows = [];
  const at = (ms) => {
    const i = Math.max(0, Math.floor(ms / windowMs));
    while (windows.length <= i) windows.push({ signIns: 0, begins: 0, saveTimes: [], server: [], drivers: [] });
    return windows[i];
  };
  for (const d of drivers) {
    for (const t of d.signIn) at(t).signIns += 1;
    for (const t of d.begin) at(t).begins += 1;
    for (let i = 0; i < d.save.length; i += 2) at(d.save[i]).saveTimes.push(d.save[i + 1]);
  }
  // A CPU sample covers the second before it: it counts in the window that second ends in.
  for (const s of server) if (s.at >= 0) at(s.at - 1).server.push(s.cpu);
  for (const s of driverCpu) if (s.at >= 0) at(s.at - 1).drivers.push(s.cpu);
  const mean = (list) => (list.length ? list.reduce((a, b) => a + b, 0) / list.length : NaN);
  return windows.map((w, i) => {
    const saves = w.saveTimes.sort((a, b) => a - b);
    return {
      fromSecs: (i * windowMs) / 1000,
      signIns: w.signIns,
      begins: w.begins,
      saves: saves.length,
      saveMs: { p50: pick(saves, 0.5), p95: pick(saves, 0.95), max: saves.at(-1) ?? NaN },
      serverCpu: mean(w.server),
      driverCpu: mean(w.drivers),
    };
  });
}

/**
 * The server's CPU per save once the hall has signed in and begun (the windows with neither):
 * the steady cost of the paper itself, in ms of CPU per save (other requests in those windows,
 * violations and hand-ins, are few and counted in).
 */
export function steadyCpuPerSave(windows, windowMs) {
  const steady = windows.filter(
    (w) => w.signIns === 0 && w.begins === 0 && w.saves > 0 && Number.isFinite(w.serverCpu),
  );
  const saves = steady.reduce((n, w) => n + w.saves, 0);
  const cpuMs = steady.reduce((n, w) => n + w.serverCpu * windowMs, 0);
  return { windows: steady.length, saves, msPerSave: saves ? cpuMs / saves : NaN };
}

const f = (v, digits = 0) => (Number.isFinite(v) ? v.toFixed(digits) : '-');

/** The timeline as compact lines for the console. */
export function timelineLines(windows) {
  return [
    '  from s | sign-ins | begins | saves | save p50/p95/max ms | server CPU | drivers CPU',
    ...windows.map(
      (w) =>
        `  ${f(w.fromSecs)} | ${w.signIns} | ${w.begins} | ${w.saves} | ${f(w.saveMs.p50)}/${f(w.saveMs.p95)}/${f(w.saveMs.max)} | ` +
        `${f(w.serverCpu * 100)}% | ${f(w.driverCpu * 100)}%`,
    ),
  ];
}
