import type { CalcState } from './calcRules';

/** The expression (or "0"), small and grey, above the result line. */
export function CalculatorDisplay({ calc }: { calc: CalcState }) {
  return (
    <div className="calc-display">
      <div className="calc-expression" data-testid="calc-expression">
        {calc.expression || '0'}
      </div>
      <output className="calc-result" aria-live="polite" data-testid="calc-result">
        {calc.result}
      </output>
    </div>
  );
}
