import { Suspense } from 'react';
import { Calculator as CalculatorIcon } from 'lucide-react';
import { STORAGE_KEYS } from '../../../store/storageKeys';
import { ToolDockButton } from '../toolWindow/ToolDockButton';
import { lazyTool } from '../toolWindow/lazyTool';
import { useToolDock } from '../toolWindow/useToolDock';
import { useToolLayout } from '../toolWindow/useToolLayout';
import { CALCULATOR_MINIMUM, calculatorDefaultLayout } from './calculatorLayout';
import { useCalculatorState } from './useCalculatorState';

// The window brings mathjs: it is fetched when the student first opens it.
const DraggableScientificCalculator = lazyTool(() => import('./DraggableScientificCalculator'), 'calculator');

const LAYOUT = { key: STORAGE_KEYS.calcLayout, fallback: calculatorDefaultLayout, minimum: CALCULATOR_MINIMUM };

interface CalculatorProps {
  /** Something covers the paper (a pause, time up, the hand-in): the window steps aside until it goes. */
  covered?: boolean;
}

/** The calculator's dock button and, once opened, its window. */
export function Calculator({ covered = false }: CalculatorProps) {
  const dock = useToolDock();
  const place = useToolLayout(LAYOUT);
  const [calc, run] = useCalculatorState();
  return (
    <>
      <ToolDockButton
        ref={dock.button}
        open={dock.open}
        icon={<CalculatorIcon />}
        label={dock.open ? 'Close Calculator' : 'Open Calculator'}
        onClick={dock.toggle}
      />
      {dock.wanted ? (
        <Suspense fallback={null}>
          <DraggableScientificCalculator
            open={dock.open && !covered}
            onClose={dock.closeFromWindow}
            place={place}
            calc={calc}
            run={run}
          />
        </Suspense>
      ) : null}
    </>
  );
}

export default Calculator;
