import { describe, expect, it } from 'vitest';
import { calcStep, INITIAL_CALC_STATE, type CalcAction, type CalcState } from './calcRules';
import { evaluateExpression } from './calcEvaluate';

const EVALUATE: CalcAction = { type: 'evaluate', evaluate: evaluateExpression };
const press = (text: string): CalcAction => ({ type: 'press', text });
const type = (text: string): CalcAction => ({ type: 'type', text });

/** Runs the actions from `start`; a string is pressed on the window, "=" evaluates. */
function run(actions: (CalcAction | string)[], start: Partial<CalcState> = {}) {
  let state: CalcState = { ...INITIAL_CALC_STATE, ...start };
  const writes: Record<string, string | null> = {};
  for (const action of actions) {
    const step = calcStep(state, typeof action !== 'string' ? action : action === '=' ? EVALUATE : press(action));
    for (const write of step.writes) writes[write.key] = write.value;
    state = step.state;
  }
  return { state, writes };
}

const after5 = ['5', '='];

describe('keys after a result', () => {
  it.each<[string, (CalcAction | string)[], string, string]>([
    ['the + button goes on from the result', [...after5, '+', '2', '='], '7', '7'],
    ['a typed + starts a new expression', [...after5, type('+')], '+', ''],
    ['a typed digit starts a new expression', [...after5, type('3')], '3', ''],
    ['"." goes on from the result', [...after5, '.', '3'], '5.3', '5'],
    ['a digit key starts anew and clears the result line', [...after5, '8'], '8', ''],
    ['sin starts anew', [...after5, 'sin('], 'sin(', ''],
    ['π starts anew', [...after5, 'π'], 'π', ''],
    ['^ goes on from the result and keeps the result line', [...after5, '^'], '5^', '5'],
    ['Backspace edits the result and ends the state', [...after5, { type: 'backspace' }, '2'], '2', '5'],
    ['an operator after an error goes on from the typed expression', ['2', '+', '=', '+', '1'], '2++1', ''],
    ['a digit after an error starts anew', ['2', '+', '=', '4'], '4', ''],
  ])('%s', (_name, actions, expression, result) => {
    const { state } = run(actions);
    expect(state.expression).toBe(expression);
    expect(state.result).toBe(result);
  });

  it('ends the just-evaluated state with any key that changes the expression', () => {
    expect(run(after5).state.justEvaluated).toBe(true);
    expect(run([...after5, '+']).state.justEvaluated).toBe(false);
    expect(run([...after5, type('1')]).state.justEvaluated).toBe(false);
    expect(run([...after5, { type: 'backspace' }]).state.justEvaluated).toBe(false);
  });
});

describe('evaluation', () => {
  it('shows and stores a successful result, and the expression becomes its text', () => {
    const { state, writes } = run(['1', '/', '3', '=']);
    expect(state).toMatchObject({ expression: '0.333333333333', result: '0.333333333333', justEvaluated: true });
    expect(writes).toEqual({ calcExpr: '0.333333333333', calcResult: '0.333333333333' });
  });

  it('shows a failure as "Error: " and the message, keeping the expression and the stored result', () => {
    const { state, writes } = run(['2', '*', '='], { result: '9' });
    expect(state).toMatchObject({ expression: '2*', result: 'Error: Unexpected end of expression (char 3)' });
    expect(state.justEvaluated).toBe(true);
    expect(writes).toEqual({ calcExpr: '2*' });
  });

  it('does nothing for "=" on an empty expression', () => {
    expect(run(['=']).state).toEqual(INITIAL_CALC_STATE);
  });

  it('"Clear" empties both lines and removes the stored result and expression', () => {
    const { state, writes } = run([...after5, { type: 'clear' }]);
    expect(state).toMatchObject({ expression: '', result: '', justEvaluated: false });
    expect(writes).toMatchObject({ calcExpr: null, calcResult: null });
  });
});

describe('memory', () => {
  it('adds plain double sums, unrounded', () => {
    const { state, writes } = run([
      '0',
      '.',
      '1',
      '=',
      { type: 'memoryAdd' },
      '0',
      '.',
      '2',
      '=',
      { type: 'memoryAdd' },
    ]);
    expect(state.memory).toBe(0.30000000000000004);
    expect(writes.calcMemory).toBe('0.30000000000000004');
  });

  it.each<[string, number]>([
    ['12.5', 12.5],
    ['1e+21', 1e21],
    ['Infinity', Infinity],
    ['-Infinity', -Infinity],
    ['NaN', 0],
    ['Error: Undefined symbol x', 0],
    ['', 0],
  ])('M+ reads %j on the result line as %s', (result, added) => {
    expect(run([{ type: 'memoryAdd' }], { result }).state.memory).toBe(added);
  });

  it('M- subtracts the result from the memory', () => {
    expect(run([{ type: 'memorySubtract' }], { result: '4', memory: 10 }).state.memory).toBe(6);
  });

  it('MR replaces the expression right after a result, and appends otherwise', () => {
    expect(run([...after5, { type: 'memoryRecall' }], { memory: 4 }).state).toMatchObject({
      expression: '4',
      result: '',
      justEvaluated: false,
    });
    expect(run(['2', '+', { type: 'memoryRecall' }], { memory: 4 }).state.expression).toBe('2+4');
  });

  it('MC empties the memory and removes its key', () => {
    const { state, writes } = run([{ type: 'memoryClear' }], { memory: 3 });
    expect(state.memory).toBe(0);
    expect(writes).toEqual({ calcMemory: null });
  });
});

it('switches the angle mode, stores it, and uses it on the next evaluation', () => {
  const { state, writes } = run([{ type: 'toggleAngle' }, 'sin(', 'π', '/', '2', '=']);
  expect(state.angleMode).toBe('rad');
  expect(state.result).toBe('1');
  expect(writes.calcAngleMode).toBe('rad');
});
