import { STORAGE_KEYS } from '../../../store/storageKeys';
import { ERROR_PREFIX, type AngleMode, type Evaluate } from './calcTypes';

export interface CalcState {
  expression: string;
  /** The result line: a number's text, an error ("Error: …") or empty. */
  result: string;
  memory: number;
  angleMode: AngleMode;
  justEvaluated: boolean;
}

export type CalcAction =
  /** A key of the window adding `text` (every key but "=", "Clear", memory and angle). */
  | { type: 'press'; text: string }
  /** A typed character or letter key adding `text`. */
  | { type: 'type'; text: string }
  | { type: 'backspace' }
  | { type: 'evaluate'; evaluate: Evaluate }
  | { type: 'memoryAdd' }
  | { type: 'memorySubtract' }
  | { type: 'memoryRecall' }
  | { type: 'memoryClear' }
  | { type: 'toggleAngle' }
  | { type: 'clear' };

type CalcKey =
  | typeof STORAGE_KEYS.calcExpr
  | typeof STORAGE_KEYS.calcResult
  | typeof STORAGE_KEYS.calcMemory
  | typeof STORAGE_KEYS.calcAngleMode;

/** A storage write one step asks for: the text to store, or null to remove the key. */
export interface CalcWrite {
  key: CalcKey;
  value: string | null;
}

export interface CalcStep {
  state: CalcState;
  writes: CalcWrite[];
}

export const INITIAL_CALC_STATE: CalcState = {
  expression: '',
  result: '',
  memory: 0,
  angleMode: 'deg',
  justEvaluated: false,
};

/** ECMAScript's number-to-text: the shortest text that reads back as the same number. */
export const numberText = (value: number) => String(value);

/** The number at the start of a text; 0 when there is none (empty, an error, "NaN"). */
export function leadingNumber(text: string | null | undefined): number {
  const value = Number.parseFloat(text ?? '');
  return Number.isNaN(value) ? 0 : value;
}

const isError = (result: string) => result.startsWith(ERROR_PREFIX);
const STARTS_NEW = /[0-9√π(]/;
const CONTINUES = /[+\-*/^]/;

function withExpression(state: CalcState, changes: Partial<CalcState>): CalcStep {
  const next = { ...state, justEvaluated: false, ...changes };
  return { state: next, writes: [{ key: STORAGE_KEYS.calcExpr, value: next.expression }] };
}

function press(state: CalcState, text: string): CalcStep {
  if (state.justEvaluated && STARTS_NEW.test(text)) return withExpression(state, { expression: text, result: '' });
  if (state.justEvaluated && CONTINUES.test(text)) {
    // After a failed evaluation there is no number to go on from: the typed expression goes on.
    if (isError(state.result)) return withExpression(state, { expression: state.expression + text, result: '' });
    return withExpression(state, { expression: state.result + text });
  }
  return withExpression(state, { expression: state.expression + text });
}

/** Typed keys never go on from a result: after one, they start a new expression. */
function type(state: CalcState, text: string): CalcStep {
  if (state.justEvaluated) return withExpression(state, { expression: text, result: '' });
  return withExpression(state, { expression: state.expression + text });
}

function evaluate(state: CalcState, run: Evaluate): CalcStep {
  const outcome = run(state.expression, state.angleMode);
  if (outcome.kind === 'empty') return { state, writes: [] };
  if (outcome.kind === 'error') {
    return { state: { ...state, result: `${ERROR_PREFIX}${outcome.message}`, justEvaluated: true }, writes: [] };
  }
  const text = numberText(outcome.value);
  return {
    state: { ...state, expression: text, result: text, justEvaluated: true },
    writes: [
      { key: STORAGE_KEYS.calcExpr, value: text },
      { key: STORAGE_KEYS.calcResult, value: text },
    ],
  };
}

function withMemory(state: CalcState, memory: number): CalcStep {
  return { state: { ...state, memory }, writes: [{ key: STORAGE_KEYS.calcMemory, value: numberText(memory) }] };
}

/** One step of the calculator: the next state and the storage writes it asks for. */
export function calcStep(state: CalcState, action: CalcAction): CalcStep {
  switch (action.type) {
    case 'press':
      return press(state, action.text);
    case 'type':
      return type(state, action.text);
    case 'backspace':
      if (!state.expression) return { state, writes: [] };
      return withExpression(state, { expression: state.expression.slice(0, -1) });
    case 'evaluate':
      return evaluate(state, action.evaluate);
    case 'memoryAdd':
      return withMemory(state, state.memory + leadingNumber(state.result));
    case 'memorySubtract':
      return withMemory(state, state.memory - leadingNumber(state.result));
    case 'memoryRecall': {
      const recalled = numberText(state.memory);
      if (state.justEvaluated) return withExpression(state, { expression: recalled, result: '' });
      return withExpression(state, { expression: state.expression + recalled });
    }
    case 'memoryClear':
      return { state: { ...state, memory: 0 }, writes: [{ key: STORAGE_KEYS.calcMemory, value: null }] };
    case 'toggleAngle': {
      const angleMode: AngleMode = state.angleMode === 'deg' ? 'rad' : 'deg';
      return { state: { ...state, angleMode }, writes: [{ key: STORAGE_KEYS.calcAngleMode, value: angleMode }] };
    }
    case 'clear':
      return {
        state: { ...state, expression: '', result: '', justEvaluated: false },
        writes: [
          { key: STORAGE_KEYS.calcResult, value: null },
          { key: STORAGE_KEYS.calcExpr, value: null },
        ],
      };
  }
}
