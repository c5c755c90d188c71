import type { RandomSource } from './mulberry32';

/** Fisher–Yates from the last index down: n − 1 draws for n elements, none for 0 or 1. */
export function shuffleList<T>(list: readonly T[], rand: RandomSource): T[] {
  const out = list.slice();
  for (let i = out.length - 1; i >= 1; i--) {
    const j = Math.floor(rand() * (i + 1));
    const held = out[i];
    out[i] = out[j];
    out[j] = held;
  }
  return out;
}
