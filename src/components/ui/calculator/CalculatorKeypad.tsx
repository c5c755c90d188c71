import type { CalcAction, CalcState } from './calcRules';
import { numberText } from './calcRules';
import { evaluateExpression } from './calcEvaluate';
import type { RunCalcAction } from './useCalculatorState';

interface Key {
  label: string;
  /** The text the key adds; its label unless given. */
  adds?: string;
  /** A key that does something else than add text. */
  action?: CalcAction;
  className?: string;
  /** A longer description, shown on hover. */
  title?: string;
}

const SCIENTIFIC: Key[] = [
  { label: 'sin', adds: 'sin(' },
  { label: 'cos', adds: 'cos(' },
  { label: 'tan', adds: 'tan(' },
  { label: 'log', adds: 'log10(', title: 'log (base 10)' },
  { label: '√', adds: '√(', title: 'square root' },
  { label: 'π', title: 'pi' },
  { label: '^', title: 'power' },
  { label: '%', title: 'percent' },
];

const EVALUATE: CalcAction = { type: 'evaluate', evaluate: evaluateExpression };

const BASIC: Key[] = [
  ...['7', '8', '9', '/', '4', '5', '6', '*', '1', '2', '3', '-', '0', '.'].map((label) => ({ label })),
  { label: '=', action: EVALUATE, className: 'calc-key-equals' },
  { label: '+' },
  { label: 'Clear', action: { type: 'clear' }, className: 'calc-key-clear' },
];

const MEMORY: Key[] = [
  { label: 'M+', action: { type: 'memoryAdd' }, title: 'memory add' },
  { label: 'M-', action: { type: 'memorySubtract' }, title: 'memory subtract' },
  { label: 'MR', action: { type: 'memoryRecall' }, title: 'memory recall' },
  { label: 'MC', action: { type: 'memoryClear' }, title: 'memory clear' },
];

function KeyButton({ entry, run, className }: { entry: Key; run: RunCalcAction; className: string }) {
  const action = entry.action ?? { type: 'press', text: entry.adds ?? entry.label };
  return (
    <button
      type="button"
      className={`${className}${entry.className ? ` ${entry.className}` : ''}`}
      title={entry.title}
      onClick={() => run(action)}
    >
      {entry.label}
    </button>
  );
}

/** The memory bar, then the scientific and the basic keys, four to a row. */
export function CalculatorKeypad({ calc, run }: { calc: CalcState; run: RunCalcAction }) {
  const angle = calc.angleMode === 'deg' ? 'degrees' : 'radians';
  return (
    <>
      <div className="calc-memory-bar">
        {MEMORY.map((entry) => (
          <KeyButton key={entry.label} entry={entry} run={run} className="calc-memory-key" />
        ))}
        <span className="calc-memory-value">Mem: {numberText(calc.memory)}</span>
        <button
          type="button"
          className="calc-memory-key calc-angle-key"
          title={`Angles in ${angle}`}
          onClick={() => run({ type: 'toggleAngle' })}
        >
          {calc.angleMode.toUpperCase()}
        </button>
      </div>
      <div className="calc-keys calc-keys-scientific">
        {SCIENTIFIC.map((entry) => (
          <KeyButton key={entry.label} entry={entry} run={run} className="calc-key" />
        ))}
      </div>
      <div className="calc-keys calc-keys-basic">
        {BASIC.map((entry) => (
          <KeyButton key={entry.label} entry={entry} run={run} className="calc-key" />
        ))}
      </div>
    </>
  );
}
