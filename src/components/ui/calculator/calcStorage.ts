import { STORAGE_KEYS } from '../../../store/storageKeys';
import { readToolValue, writeToolValue } from '../toolWindow/toolStorage';
import { leadingNumber, type CalcState, type CalcWrite } from './calcRules';

/** The calculator as the student left it: expression, last result, memory and angle mode. */
export function loadCalcState(): CalcState {
  return {
    expression: readToolValue(STORAGE_KEYS.calcExpr) ?? '',
    result: readToolValue(STORAGE_KEYS.calcResult) ?? '',
    memory: leadingNumber(readToolValue(STORAGE_KEYS.calcMemory)),
    angleMode: readToolValue(STORAGE_KEYS.calcAngleMode) === 'rad' ? 'rad' : 'deg',
    justEvaluated: false,
  };
}

export function applyCalcWrites(writes: readonly CalcWrite[]): void {
  for (const { key, value } of writes) writeToolValue(key, value);
}
