import type { FocusEvent, SyntheticEvent } from 'react';
import { MATRIX_STYLES, MAX_MATRIX_SIZE, type MatrixStyleId } from './mathPalette';

interface MatrixBuilderProps {
  grid: string[][];
  style: MatrixStyleId;
  onResize: (rows: number, columns: number) => void;
  onStyle: (style: MatrixStyleId) => void;
  onCellChange: (row: number, column: number, text: string) => void;
  onCellFocus: (row: number, column: number, event: FocusEvent<HTMLInputElement>) => void;
  onCellSelect: (row: number, column: number, event: SyntheticEvent<HTMLInputElement>) => void;
  cellRef: (row: number, column: number, element: HTMLInputElement | null) => void;
  onAddToFormula: () => void;
}

function Stepper({ label, value, onStep }: { label: string; value: number; onStep: (next: number) => void }) {
  return (
    <div className="math-dialog-stepper">
      <span className="math-dialog-stepper-label">{label}</span>
      <button
        type="button"
        className="math-dialog-chip"
        aria-label={`Fewer ${label}`}
        disabled={value <= 1}
        onClick={() => onStep(value - 1)}
      >
        −
      </button>
      <span className="math-dialog-stepper-value" aria-live="polite">
        {value}
      </span>
      <button
        type="button"
        className="math-dialog-chip"
        aria-label={`More ${label}`}
        disabled={value >= MAX_MATRIX_SIZE}
        onClick={() => onStep(value + 1)}
      >
        +
      </button>
    </div>
  );
}

/** Builds matrices, determinants and simultaneous equations from a grid of boxes. */
export function MatrixBuilder(props: MatrixBuilderProps) {
  const { grid, style, onResize, onStyle, onCellChange, onCellFocus, onCellSelect, cellRef, onAddToFormula } = props;
  const rows = grid.length;
  const columns = grid[0]?.length ?? 1;
  const placeholder = (r: number, c: number) => {
    if (style === 'cases') return c === 0 ? '2x + y = 3' : '';
    return `a${r + 1}${c + 1}`;
  };
  return (
    <section className="math-dialog-builder" aria-label="Matrix builder">
      <h3 className="math-dialog-builder-title">Matrix, determinant or simultaneous equations</h3>
      <div className="math-dialog-row">
        <Stepper label="Rows" value={rows} onStep={(next) => onResize(next, columns)} />
        <Stepper label="Columns" value={columns} onStep={(next) => onResize(rows, next)} />
      </div>
      <div className="math-dialog-row math-dialog-chips">
        {MATRIX_STYLES.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className={`math-dialog-chip${entry.id === style ? ' is-selected' : ''}`}
            title={entry.tooltip}
            aria-pressed={entry.id === style}
            onClick={() => onStyle(entry.id)}
          >
            {entry.chip}
          </button>
        ))}
      </div>
      <div className="math-dialog-grid" style={{ gridTemplateColumns: `repeat(${columns}, minmax(48px, 1fr))` }}>
        {grid.map((row, r) =>
          row.map((cell, c) => (
            <input
              key={`${r}:${c}`}
              ref={(element) => cellRef(r, c, element)}
              className="math-dialog-cell"
              aria-label={`Row ${r + 1}, column ${c + 1}`}
              placeholder={placeholder(r, c)}
              value={cell}
              spellCheck={false}
              autoComplete="off"
              onChange={(event) => onCellChange(r, c, event.target.value)}
              onFocus={(event) => onCellFocus(r, c, event)}
              onSelect={(event) => onCellSelect(r, c, event)}
            />
          )),
        )}
      </div>
      <p className="math-dialog-hint">
        Type numbers or letters (2x, -3, 1/2). Click a symbol in another tab to put it in the box you are in.
      </p>
      <button type="button" className="math-dialog-green" onClick={onAddToFormula}>
        Add to formula ↓
      </button>
    </section>
  );
}

export default MatrixBuilder;
