// @vitest-environment node
import { mulberry32, toSeedState } from './mulberry32';
import { shuffleList } from './shuffleList';

describe('mulberry32', () => {
  it('yields the published sequence for seed 1', () => {
    const rand = mulberry32(1);
    expect([rand(), rand(), rand()]).toEqual([0.6270739405881613, 0.002735721180215478, 0.5274470399599522]);
  });

  it.each([
    [1.9, 1],
    [-1.9, -1],
    [2 ** 32 + 5, 5],
    [2 ** 31, -(2 ** 31)],
    [1_765_000_000_123, toSeedState(1_765_000_000_123 % 2 ** 32)],
  ])('reduces seed %s like %s', (seed, same) => {
    const a = mulberry32(seed);
    const b = mulberry32(same);
    expect([a(), a(), a()]).toEqual([b(), b(), b()]);
  });

  it('stays in [0, 1)', () => {
    const rand = mulberry32(-123456);
    for (let i = 0; i < 2000; i++) {
      const r = rand();
      expect(r).toBeGreaterThanOrEqual(0);
      expect(r).toBeLessThan(1);
    }
  });
});

describe('shuffleList', () => {
  it('turns A..E into A, E, C, B, D with seed 42', () => {
    expect(shuffleList(['A', 'B', 'C', 'D', 'E'], mulberry32(42))).toEqual(['A', 'E', 'C', 'B', 'D']);
  });

  it.each([
    [[], 0],
    [['only'], 0],
    [['a', 'b', 'c', 'd'], 3],
  ])('draws n − 1 times for %j and leaves the input alone', (input, draws) => {
    const copy = [...input];
    let count = 0;
    const out = shuffleList(input, () => (count++, 0.5));
    expect(count).toBe(draws);
    expect(input).toEqual(copy);
    expect([...out].sort()).toEqual([...copy].sort());
  });
});
