import { useEffect, useRef, type MouseEvent } from 'react';
import { Calculator as CalculatorIcon } from 'lucide-react';
import ToolWindow from '../toolWindow/ToolWindow';
import type { ToolLayoutHandle } from '../toolWindow/useToolLayout';
import { CALCULATOR_MINIMUM } from './calculatorLayout';
import type { CalcState } from './calcRules';
import { calculatorMayTakeKey, keyCommand } from './calcKeyboard';
import { evaluateExpression } from './calcEvaluate';
import type { RunCalcAction } from './useCalculatorState';
import { CalculatorDisplay } from './CalculatorDisplay';
import { CalculatorKeypad } from './CalculatorKeypad';
import '../../styles/ui/calculator/Calculator.css';

export interface DraggableScientificCalculatorProps {
  open: boolean;
  onClose: () => void;
  place: ToolLayoutHandle;
  calc: CalcState;
  run: RunCalcAction;
}

const ALL_EDGES = {
  top: true,
  right: true,
  bottom: true,
  left: true,
  topRight: true,
  bottomRight: true,
  bottomLeft: true,
  topLeft: true,
};

/** Page-wide keyboard while the calculator is open; see calculatorMayTakeKey for what it leaves alone. */
function useCalculatorKeyboard(active: boolean, run: RunCalcAction) {
  useEffect(() => {
    if (!active) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (!calculatorMayTakeKey(event)) return;
      const command = keyCommand(event.key);
      if (!command) return;
      event.preventDefault();
      if (command.type === 'evaluate') run({ type: 'evaluate', evaluate: evaluateExpression });
      else if (command.type === 'backspace') run({ type: 'backspace' });
      else run({ type: 'type', text: command.text });
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [active, run]);
}

/** The scientific calculator's floating window. */
export function DraggableScientificCalculator({ open, onClose, place, calc, run }: DraggableScientificCalculatorProps) {
  const frame = useRef<HTMLElement | null>(null);
  useCalculatorKeyboard(open, run);

  // A key clicked with the mouse leaves the focus on the window, not on the key, so that Enter
  // typed next means "=" rather than pressing that key again.
  const keepFocusOnWindow = (event: MouseEvent<HTMLDivElement>) => {
    if (!(event.target instanceof Element) || !event.target.closest('button')) return;
    event.preventDefault();
    frame.current?.focus({ preventScroll: true });
  };

  return (
    <ToolWindow
      open={open}
      onClose={onClose}
      title="Scientific Calculator"
      icon={<CalculatorIcon />}
      place={place}
      minimum={CALCULATOR_MINIMUM}
      resizeFrom={ALL_EDGES}
      className="calc-window"
      onShown={(element) => {
        frame.current = element;
        element.focus({ preventScroll: true });
      }}
    >
      <div className="calc-body" onMouseDown={keepFocusOnWindow}>
        <CalculatorDisplay calc={calc} />
        <CalculatorKeypad calc={calc} run={run} />
      </div>
    </ToolWindow>
  );
}

export default DraggableScientificCalculator;
