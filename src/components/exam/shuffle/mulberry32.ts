/** A random source: each call returns a number in [0, 1). */
export type RandomSource = () => number;

/** Truncates toward zero and wraps to a signed 32-bit integer (NaN and infinities become 0). */
export function toSeedState(seed: number): number {
  return Number.isFinite(seed) ? Math.trunc(seed) | 0 : 0;
}

/**
 * The mulberry32 generator. The same seed gives the same sequence on every machine,
 * which is what lets a session's paper order survive a reload or a change of computer.
 */
export function mulberry32(seed: number): RandomSource {
  let state = toSeedState(seed);
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** A seeded source when a seed is given, otherwise the platform's general random numbers. */
export function randomSource(seed: number | null | undefined): RandomSource {
  return typeof seed === 'number' ? mulberry32(seed) : Math.random;
}
