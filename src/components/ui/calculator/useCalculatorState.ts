import { useCallback, useRef, useState } from 'react';
import { calcStep, type CalcAction, type CalcState } from './calcRules';
import { applyCalcWrites, loadCalcState } from './calcStorage';

/**
 * The calculator's state, kept by its dock so that it outlives the window (which is unmounted
 * while closed or covered). Steps run on the latest state, so two keys pressed before the next
 * drawing both count.
 */
export function useCalculatorState() {
  const [state, setState] = useState(loadCalcState);
  const latest = useRef<CalcState>(state);
  const run = useCallback((action: CalcAction) => {
    const step = calcStep(latest.current, action);
    if (step.state === latest.current) return;
    latest.current = step.state;
    applyCalcWrites(step.writes);
    setState(step.state);
  }, []);
  return [state, run] as const;
}

export type RunCalcAction = (action: CalcAction) => void;
