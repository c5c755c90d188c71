// Where the time of a longer piece of work goes, kept as the page's performance measures
// (`<work>: <step>`), which the benches read; nothing else reads or shows them.

/** A clock for `work`: each call measures the step since the previous call (or since the start). */
export function stepTimes(work: string): (step: string) => void {
  let last = performance.now();
  return (step) => {
    const now = performance.now();
    try {
      performance.measure(`${work}: ${step}`, { start: last, end: now });
    } catch {
      // An engine without measures given by time: nothing to keep.
    }
    last = now;
  };
}
