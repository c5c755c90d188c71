import { buildTruthTableHtml, parseVariables } from './mathBuilders';
import { cellKey, extraKey, type MathFocus } from './mathFocus';
import type { MathBuilders } from './useMathBuilders';
import MatrixBuilder from './MatrixBuilder';
import TruthTableBuilder from './TruthTableBuilder';

interface Props {
  builder: 'matrix' | 'truthTable' | undefined;
  builders: MathBuilders;
  focus: MathFocus;
  onAddMatrix: () => void;
  /** Absent while an existing formula is edited. */
  onInsertHtml?: (html: string) => void;
}

/** The builder of the maths dialog's current tab, if it has one, wired to the dialog's state and focus. */
export function MathBuilderPanel({ builder, builders: b, focus, onAddMatrix, onInsertHtml }: Props) {
  if (builder === 'matrix') {
    return (
      <MatrixBuilder
        grid={b.grid}
        style={b.matrixStyle}
        onResize={b.resize}
        onStyle={b.setMatrixStyle}
        onCellChange={b.setCell}
        onCellFocus={(row, column) => b.setTarget({ kind: 'cell', row, column })}
        onCellSelect={(row, column, event) => focus.remember(cellKey(row, column), event)}
        cellRef={(row, column, element) => focus.register(cellKey(row, column), element)}
        onAddToFormula={onAddMatrix}
      />
    );
  }
  if (builder === 'truthTable') {
    const insertTable = () => {
      if (!onInsertHtml) return;
      const html = buildTruthTableHtml(parseVariables(b.variablesText), b.extras, b.labels);
      if (html) onInsertHtml(html);
    };
    return (
      <TruthTableBuilder
        variablesText={b.variablesText}
        onVariablesText={b.setVariablesText}
        labels={b.labels}
        onLabels={b.setLabels}
        extras={b.extras}
        onExtraChange={b.setExtra}
        onExtraFocus={(index) => b.setTarget({ kind: 'extra', index })}
        onExtraSelect={(index, event) => focus.remember(extraKey(index), event)}
        extraRef={(index, element) => focus.register(extraKey(index), element)}
        onAddExtra={b.addExtra}
        onRemoveExtra={b.removeExtra}
        canInsertHtml={Boolean(onInsertHtml)}
        onInsertTable={insertTable}
      />
    );
  }
  return null;
}

export default MathBuilderPanel;
