// One table of the answer benches: per paper, the real window's click to the answer on the X
// screen beside Chromium's click to the frame painted (bench/page/answerLatency.mjs), each with
// its ratio to the first paper, and the briefing set-up and the exam screen's opening.

const ms = (n) => (n === null || n === undefined || Number.isNaN(n) ? '—' : `${n.toFixed(1)}`);
const ratio = (a, b) => (a && b ? `x${(a / b).toFixed(2)}` : '—');
const cell = (text, width) => String(text).padStart(width);

/** `window`: answerInWindow's figures; `chromium`: answerLatency's, matched by paper. */
export function printAnswerTable(window, chromium, { clicks, runs, screen }) {
  const first = window[0];
  const chromiumOf = (shape) => chromium.find((c) => c.shape?.label === shape.label);
  const chromiumFirst = chromiumOf(first.shape);
  console.log(
    `answering an objective paper in the real window (test build, WebKitGTK under Xvfb ${screen} and openbox; ` +
      `${clicks} pointer clicks a paper), Chromium headless beside (ms; ratios to the first paper's p50/p95)`,
  );
  console.log(
    `  ${'paper'.padEnd(38)}${cell('window: click to answer shown', 36)}${cell('Chromium: click to painted', 36)}` +
      `${cell('briefing set-up p50', 22)}${cell('opening p50', 13)}`,
  );
  console.log(
    `  ${''.padEnd(38)}${cell('p50', 8)}${cell('p95', 8)}${cell('ratio', 20)}${cell('p50', 8)}${cell('p95', 8)}${cell('ratio', 20)}` +
      `${cell('window', 11)}${cell('Chromium', 11)}${cell('window', 13)}`,
  );
  for (const r of window) {
    const c = chromiumOf(r.shape);
    console.log(
      `  ${r.shape.label.padEnd(38)}${cell(ms(r.clickToShown.p50), 8)}${cell(ms(r.clickToShown.p95), 8)}` +
        `${cell(`${ratio(r.clickToShown.p50, first.clickToShown.p50)}/${ratio(r.clickToShown.p95, first.clickToShown.p95)}`, 20)}` +
        `${cell(ms(c?.clickToPaint.p50), 8)}${cell(ms(c?.clickToPaint.p95), 8)}` +
        `${cell(c && chromiumFirst ? `${ratio(c.clickToPaint.p50, chromiumFirst.clickToPaint.p50)}/${ratio(c.clickToPaint.p95, chromiumFirst.clickToPaint.p95)}` : '—', 20)}` +
        `${cell(ms(r.setUpMs.p50), 11)}${cell(ms(c?.briefingMs.p50), 11)}${cell(ms(r.openingMs.p50), 13)}`,
    );
  }
  console.log('  window: first change of the clicked option on the screen (p50/p95, ms), and the watcher\'s resolution:');
  for (const r of window) {
    console.log(
      `    ${r.shape.label.padEnd(36)} first change ${ms(r.clickToChange.p50)}/${ms(r.clickToChange.p95)}; ` +
        `a grab every ${r.watcher.meanGapMs.toFixed(2)} ms (longest gap ${r.watcher.longestGapMs.toFixed(1)}), ` +
        `${(r.watcher.grabMs * 1000).toFixed(0)} µs a grab`,
    );
  }
  console.log('  window: the briefing set-up\'s steps as the page measured them (p50, ms; the rest is the screen\'s change):');
  for (const r of window) {
    const steps = (r.setUpSteps ?? []).map((s) => `${s.step} ${ms(s.p50)}`).join(', ');
    console.log(`    ${r.shape.label.padEnd(36)} ${steps || '—'}`);
  }
  console.log(
    `  (set-up and opening: ${runs} fresh windows each; the opening holds the briefing's 3 s countdown. ` +
      'Times are to the end of the first grab that saw the change: late by at most one grab interval.)',
  );
}
