// @vitest-environment node
import { all, create } from 'mathjs';
import { describe, expect, it } from 'vitest';
import { evaluateExpression, evaluatorWith } from './calcEvaluate';

// What the keys, the keyboard and a recalled or continued result can put into an expression.
const PIECES = [
  ...'0123456789.+-*/()%^π',
  'sin(',
  'cos(',
  'tan(',
  'log10(',
  '√(',
  '1e-13',
  '1e+21',
  'Infinity',
  '-Infinity',
  'NaN',
];

describe('the calculator’s trimmed mathjs', () => {
  it('evaluates every expression the keys can write as the whole library does, errors included', () => {
    const whole = evaluatorWith(create(all, {}));
    let seed = 7;
    const next = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return Math.floor((seed / 2147483648) * n);
    };
    const differences: string[] = [];
    for (let i = 0; i < 20_000; i++) {
      let expression = '';
      for (let length = 1 + next(12); length > 0; length--) expression += PIECES[next(PIECES.length)];
      for (const mode of ['deg', 'rad'] as const) {
        const want = JSON.stringify(whole(expression, mode));
        const got = JSON.stringify(evaluateExpression(expression, mode));
        if (want !== got) differences.push(`${expression} (${mode}): ${got}, not ${want}`);
      }
    }
    expect(differences.slice(0, 10)).toEqual([]);
  });
});
