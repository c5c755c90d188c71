import { isComplex, isOperatorNode, type MathNode, type MathType } from 'mathjs';
import { calculatorMaths, type CalculatorMaths } from './calcMaths';
import type { AngleMode, Evaluate, Evaluation } from './calcTypes';

/** π as the calculator writes it into an expression before evaluation. */
const PI_TEXT = '3.141592653589793';
const DEGREE = Math.PI / 180;

export const NOT_REAL_MESSAGE = 'The result is not a real number';
export const NOT_A_NUMBER_MESSAGE = 'The result is not a number';

/**
 * The expression as the evaluator reads it: every π a factor of its own (so 2π and π2 both
 * multiply), √ as sqrt, and the closing brackets the student left out added at the end.
 */
export function prepareExpression(expression: string): string {
  const chars = Array.from(expression);
  let out = '';
  chars.forEach((char, index) => {
    if (char === 'π') {
      const before = /[0-9.)]$/.test(out) ? '*' : '';
      const after = /^[0-9.(a-zπ√]/i.test(chars[index + 1] ?? '') ? '*' : '';
      out += `${before}${PI_TEXT}${after}`;
    } else {
      out += char === '√' ? 'sqrt' : char;
    }
  });
  const missing = (out.match(/\(/g)?.length ?? 0) - (out.match(/\)/g)?.length ?? 0);
  return missing > 0 ? out + ')'.repeat(missing) : out;
}

/** 12 decimals, magnitudes below 1e-12 as 0; NaN and the infinities stay as they are. */
export function roundValue(value: number): number {
  if (!Number.isFinite(value)) return value;
  if (Math.abs(value) < 1e-12) return 0;
  return Number(value.toFixed(12));
}

const roundIfNumber = (value: unknown) => (typeof value === 'number' ? roundValue(value) : value);

/** sin, cos or tan taking the angle in the calculator's mode, rounded like a result. */
function angled(maths: CalculatorMaths, fn: (x: MathType) => unknown, mode: AngleMode) {
  return (x: MathType) => roundIfNumber(fn(mode === 'deg' ? (maths.multiply(x, DEGREE) as MathType) : x));
}

function toEvaluation(value: unknown): Evaluation {
  if (value === undefined) return { kind: 'empty' };
  if (typeof value === 'number') return { kind: 'value', value: roundValue(value) };
  // sqrt, log10 and powers of negative numbers give complex values; only a real one is shown.
  if (isComplex(value)) {
    if (roundValue(value.im) === 0) return { kind: 'value', value: roundValue(value.re) };
    return { kind: 'error', message: NOT_REAL_MESSAGE };
  }
  return { kind: 'error', message: NOT_A_NUMBER_MESSAGE };
}

/**
 * mathjs reads "x + y%" and "x - y%" as x plus or minus y per cent of x. The calculator's rule
 * is that a percentage is only its operand divided by 100 (200+10% is 200.1), so those sums get
 * back the plain percentage mathjs parsed as their right-hand side.
 */
function plainPercentages(maths: CalculatorMaths, node: MathNode): MathNode {
  return node.transform((child) => {
    if (!isOperatorNode(child) || !(child.fn === 'add' || child.fn === 'subtract')) return child;
    const [left, right] = child.args;
    if (!isOperatorNode(right) || right.fn !== 'multiply' || right.args[0] !== left) return child;
    const share = right.args[1];
    if (!isOperatorNode(share) || !(share as { isPercentage?: boolean }).isPercentage) return child;
    const op = child.fn === 'add' ? '+' : '-';
    return new maths.OperatorNode(op, child.fn, [plainPercentages(maths, left), plainPercentages(maths, share)]);
  });
}

/** An evaluation through the given mathjs, in a scope whose sin, cos and tan follow the angle mode. */
export function evaluatorWith(maths: CalculatorMaths): Evaluate {
  return (expression, angleMode) => {
    const prepared = prepareExpression(expression);
    if (!prepared.trim()) return { kind: 'empty' };
    // Infinity and NaN come back as a result's text, so they read as numbers again.
    const scope = {
      Infinity,
      NaN,
      sin: angled(maths, maths.sin, angleMode),
      cos: angled(maths, maths.cos, angleMode),
      tan: angled(maths, maths.tan, angleMode),
    };
    try {
      return toEvaluation(plainPercentages(maths, maths.parse(prepared)).evaluate(scope));
    } catch (error) {
      return { kind: 'error', message: error instanceof Error ? error.message : String(error) };
    }
  };
}

export const evaluateExpression: Evaluate = evaluatorWith(calculatorMaths);
