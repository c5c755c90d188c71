import { describe, expect, it } from 'vitest';
import { concurrencyLimit } from '../src/concurrencyLimit.js';

const tick = () => new Promise((r) => setImmediate(r));

describe('a concurrency limit', () => {
  it('runs at most its limit at once, in order of arrival, and a failure frees its place', async () => {
    const limited = concurrencyLimit(2);
    const started = [];
    const finish = new Map();
    const task = (name) => () =>
      new Promise((resolve, reject) => {
        started.push(name);
        finish.set(name, { resolve, reject });
      });
    const results = ['a', 'b', 'c', 'd'].map((name) =>
      limited(task(name)).then(
        (v) => v,
        (e) => `failed ${e.message}`,
      ),
    );
    await tick();
    expect(started).toEqual(['a', 'b']);
    finish.get('b').reject(new Error('b'));
    await tick();
    expect(started).toEqual(['a', 'b', 'c']);
    finish.get('a').resolve('a done');
    await tick();
    expect(started).toEqual(['a', 'b', 'c', 'd']);
    finish.get('c').resolve('c done');
    finish.get('d').resolve('d done');
    expect(await Promise.all(results)).toEqual(['a done', 'failed b', 'c done', 'd done']);
  });

  it('counts a task that throws at once as finished', async () => {
    const limited = concurrencyLimit(1);
    await expect(
      limited(() => {
        throw new Error('at once');
      }),
    ).rejects.toThrow('at once');
    expect(await limited(() => 'next')).toBe('next');
  });
});
