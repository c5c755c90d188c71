// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { evaluateExpression, NOT_REAL_MESSAGE, prepareExpression, roundValue } from './calcEvaluate';
import type { AngleMode, Evaluation } from './calcTypes';

const value = (v: number): Evaluation => ({ kind: 'value', value: v });

describe('evaluateExpression', () => {
  it.each<[string, AngleMode, number]>([
    ['sin(30', 'deg', 0.5],
    ['sin(180)', 'deg', 0],
    ['cos(60)', 'deg', 0.5],
    ['sin(π)', 'rad', 0],
    ['cos(π', 'rad', -1],
    ['tan(90)', 'deg', 16331239353195370],
    ['2π', 'deg', 6.28318530718],
    ['π2', 'deg', 6.28318530718],
    ['ππ', 'deg', 9.869604401089],
    ['2(π)', 'deg', 6.28318530718],
    ['π^2', 'deg', 9.869604401089],
    ['1/10^13', 'deg', 0],
    ['-2^2', 'deg', -4],
    ['2^-1', 'deg', 0.5],
    ['2(3)', 'deg', 6],
    ['10%3', 'deg', 1],
    ['50%+1', 'deg', 0],
    ['50%', 'deg', 0.5],
    // A percentage is its operand over 100 even after + or - (mathjs alone would give 220 and 180).
    ['200+10%', 'deg', 200.1],
    ['200-10%', 'deg', 199.9],
    ['(100+10%)+5%', 'deg', 100.15],
    ['cos(0)+10%', 'deg', 1.1],
    ['50%*2', 'deg', 1],
    ['0.1+0.2', 'deg', 0.3],
    ['1/3', 'deg', 0.333333333333],
    ['√(16', 'deg', 4],
    ['2√(9)', 'deg', 6],
    ['sqrt(2)^2', 'deg', 2],
    ['log10(1000)', 'deg', 3],
    ['((2+3)*4', 'deg', 20],
    ['1/0', 'deg', Infinity],
    ['-1/0', 'deg', -Infinity],
    ['0/0', 'deg', NaN],
    ['10^21', 'deg', 1e21],
  ])('%s in %s mode is %s', (expression, mode, expected) => {
    expect(evaluateExpression(expression, mode)).toEqual(value(expected));
  });

  it.each([
    ['2+', /^Unexpected end of expression/],
    ['3)', /^Unexpected operator \)/],
    ['sqrt(-4)', new RegExp(`^${NOT_REAL_MESSAGE}$`)],
    ['log10(-1)', new RegExp(`^${NOT_REAL_MESSAGE}$`)],
  ])('%s fails with the evaluator’s message', (expression, message) => {
    const outcome = evaluateExpression(expression, 'deg');
    expect(outcome.kind).toBe('error');
    expect(outcome.kind === 'error' && outcome.message).toMatch(message);
  });

  it('gives nothing for an empty expression', () => {
    expect(evaluateExpression('', 'deg')).toEqual({ kind: 'empty' });
  });

  it('keeps a complex result whose imaginary part rounds away', () => {
    expect(evaluateExpression('sqrt(-4)^2', 'deg')).toEqual(value(-4));
  });
});

describe('prepareExpression', () => {
  it.each([
    ['2π', '2*3.141592653589793'],
    ['π2', '3.141592653589793*2'],
    ['(1)π(2)', '(1)*3.141592653589793*(2)'],
    ['-π', '-3.141592653589793'],
    ['√(2', 'sqrt(2)'],
    ['sin(cos(1', 'sin(cos(1))'],
    ['1)', '1)'],
  ])('%s becomes %s', (expression, prepared) => {
    expect(prepareExpression(expression)).toBe(prepared);
  });
});

describe('roundValue', () => {
  it.each([
    [0.1 + 0.2, 0.3],
    [-1e-13, 0],
    [1e-12, 1e-12],
    [2.0000000000004, 2],
    [Infinity, Infinity],
  ])('%s rounds to %s', (input, rounded) => {
    expect(roundValue(input)).toBe(rounded);
  });
});
