import {
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type SyntheticEvent,
} from 'react';
import katex from 'katex';
import 'katex/dist/katex.min.css';
import '../../../styles/ui/inputs/richEditor/MathDialog.css';
import { MATH_TABS, paletteTooltip, type MatrixStyleId, type PaletteItem } from './mathPalette';
import { buildMatrixLatex, buildTruthTableHtml, insertAt, parseVariables, resizeGrid } from './mathBuilders';
import { MATH_TAB_IDS, type MathDialogProps, type MathMode, type MathTabId } from './mathDialogTypes';
import MatrixBuilder from './MatrixBuilder';
import TruthTableBuilder, { type ValueLabels } from './TruthTableBuilder';

type Target = { kind: 'formula' } | { kind: 'cell'; row: number; column: number } | { kind: 'extra'; index: number };

type Preview = { kind: 'empty' } | { kind: 'drawn'; html: string } | { kind: 'error'; message: string };

interface Selection {
  start: number;
  end: number;
}

const FORMULA: Target = { kind: 'formula' };
const cellKey = (row: number, column: number) => `cell:${row}:${column}`;
const extraKey = (index: number) => `extra:${index}`;

function drawPreview(formula: string, mode: MathMode): Preview {
  const latex = formula.trim();
  if (!latex) return { kind: 'empty' };
  try {
    return { kind: 'drawn', html: katex.renderToString(latex, { displayMode: mode === 'block', throwOnError: true }) };
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    return { kind: 'error', message: message.replace(/^katex parse error:\s*/i, '') };
  }
}

/** The maths dialog: palettes, builders, a LaTeX box and a live preview. It never changes the document itself. */
export function MathDialog({
  onInsert,
  onInsertHtml,
  onClose,
  selectionText = '',
  defaultMode = 'inline',
  defaultTab = 'structures',
  initialLatex = '',
  editing = false,
}: MathDialogProps) {
  const startTab: MathTabId = MATH_TAB_IDS.includes(defaultTab as MathTabId) ? (defaultTab as MathTabId) : 'structures';
  const fromSelection = !initialLatex && selectionText.trim() !== '';
  const [tab, setTab] = useState<MathTabId>(startTab);
  const [formula, setFormula] = useState(() => initialLatex || (fromSelection ? selectionText.trim() : ''));
  const [mode, setMode] = useState<MathMode>(defaultMode);
  const [grid, setGrid] = useState<string[][]>(() => resizeGrid([], 2, 2));
  const [matrixStyle, setMatrixStyle] = useState<MatrixStyleId>('pmatrix');
  const [variablesText, setVariablesText] = useState('p, q');
  const [extras, setExtras] = useState<string[]>(['p \\land q']);
  const [labels, setLabels] = useState<ValueLabels>(['T', 'F']);
  const [target, setTarget] = useState<Target>(FORMULA);

  const formulaId = useId();
  const formulaRef = useRef<HTMLTextAreaElement>(null);
  const boxes = useRef(new Map<string, HTMLInputElement>());
  const lastSelection = useRef(new Map<string, Selection>());
  const pendingCaret = useRef<{ key: string; caret: number } | null>(null);
  // Whether the dialog opened on a formula taken from the selection; fixed at opening.
  const openedFromSelection = useRef(fromSelection);

  const preview = useMemo(() => drawPreview(formula, mode), [formula, mode]);
  const canInsert = preview.kind === 'drawn';
  const currentTab = MATH_TABS.find((entry) => entry.id === tab) ?? MATH_TABS[0];

  // On opening the formula box has the focus: a formula taken from the selection is selected (so a
  // wrapping button wraps it), otherwise the caret is at the end.
  useLayoutEffect(() => {
    const box = formulaRef.current;
    if (!box) return;
    box.focus();
    const length = box.value.length;
    box.setSelectionRange(openedFromSelection.current ? 0 : length, length);
  }, []);

  // After a palette press the box that received the text gets the focus and the caret after it.
  useLayoutEffect(() => {
    const pending = pendingCaret.current;
    if (!pending) return;
    pendingCaret.current = null;
    const element = pending.key === 'formula' ? formulaRef.current : boxes.current.get(pending.key);
    if (element && element.isConnected) {
      element.focus();
      element.setSelectionRange(pending.caret, pending.caret);
    }
    lastSelection.current.set(pending.key, { start: pending.caret, end: pending.caret });
  });

  const remember = (key: string, event: SyntheticEvent<HTMLInputElement | HTMLTextAreaElement>) => {
    const element = event.currentTarget;
    lastSelection.current.set(key, {
      start: element.selectionStart ?? element.value.length,
      end: element.selectionEnd ?? element.value.length,
    });
  };

  const selectionOf = (key: string, text: string): Selection => {
    const element = key === 'formula' ? formulaRef.current : boxes.current.get(key);
    if (element && element.isConnected) {
      return { start: element.selectionStart ?? text.length, end: element.selectionEnd ?? text.length };
    }
    return lastSelection.current.get(key) ?? { start: text.length, end: text.length };
  };

  const insertIntoFormula = (entry: Pick<PaletteItem, 'latex' | 'template'>) => {
    const { start, end } = selectionOf('formula', formula);
    const edit = insertAt(formula, start, end, entry);
    setFormula(edit.text);
    pendingCaret.current = { key: 'formula', caret: edit.caret };
  };

  const pressPalette = (entry: PaletteItem) => {
    const rows = grid.length;
    const columns = grid[0]?.length ?? 0;
    if (target.kind === 'cell' && target.row < rows && target.column < columns) {
      const key = cellKey(target.row, target.column);
      const text = grid[target.row][target.column];
      const { start, end } = selectionOf(key, text);
      const edit = insertAt(text, start, end, entry);
      setGrid((was) =>
        was.map((row, r) => row.map((cell, c) => (r === target.row && c === target.column ? edit.text : cell))),
      );
      pendingCaret.current = { key, caret: edit.caret };
      return;
    }
    if (target.kind === 'extra' && target.index < extras.length && tab === 'logic') {
      const key = extraKey(target.index);
      const text = extras[target.index];
      const { start, end } = selectionOf(key, text);
      const edit = insertAt(text, start, end, entry);
      setExtras((was) => was.map((heading, i) => (i === target.index ? edit.text : heading)));
      pendingCaret.current = { key, caret: edit.caret };
      return;
    }
    insertIntoFormula(entry);
  };

  const submit = () => {
    if (!canInsert) return;
    onInsert(formula.trim(), mode);
  };

  const addMatrix = () => {
    insertIntoFormula({ latex: buildMatrixLatex(grid, matrixStyle) });
    setTarget(FORMULA);
  };

  const removeExtra = (index: number) => {
    setExtras((was) => was.filter((_, i) => i !== index));
    if (target.kind === 'extra') {
      if (target.index === index) setTarget(FORMULA);
      else if (target.index > index) setTarget({ kind: 'extra', index: target.index - 1 });
    }
  };

  const insertTable = () => {
    if (!onInsertHtml) return;
    const html = buildTruthTableHtml(parseVariables(variablesText), extras, labels);
    if (html) onInsertHtml(html);
  };

  const onFormulaKey = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      submit();
    }
  };

  const onDialogKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      onClose();
      return;
    }
    // Tab stays inside the dialog while it is open.
    if (event.key === 'Tab') {
      const focusable = Array.from(
        event.currentTarget.querySelectorAll<HTMLElement>(
          'button:not(:disabled), input, textarea, [tabindex]:not([tabindex="-1"])',
        ),
      );
      if (focusable.length === 0) return;
      const first = focusable[0];
      const last = focusable[focusable.length - 1];
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      }
    }
  };

  const onBackdropDown = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    event.preventDefault();
    onClose();
  };

  const palettePress = (entry: PaletteItem) => (event: MouseEvent<HTMLButtonElement>) => {
    event.preventDefault();
    if (event.button === 0) pressPalette(entry);
  };

  return (
    <div className="math-dialog-backdrop" onMouseDown={onBackdropDown}>
      <div className="math-dialog" role="dialog" aria-modal="true" aria-label="Insert maths" onKeyDown={onDialogKey}>
        <header className="math-dialog-header">
          <h2 className="math-dialog-title">{editing ? '∑ Edit formula' : '∑ Insert maths'}</h2>
          <button type="button" className="math-dialog-close" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </header>
        <div className="math-dialog-tabs" role="tablist">
          {MATH_TABS.map((entry) => (
            <button
              key={entry.id}
              type="button"
              role="tab"
              aria-selected={entry.id === tab}
              className={`math-dialog-tab${entry.id === tab ? ' is-selected' : ''}`}
              onClick={() => setTab(entry.id)}
            >
              {entry.label}
            </button>
          ))}
        </div>
        <div className="math-dialog-body" role="tabpanel" aria-label={currentTab.label}>
          {currentTab.items && (
            <div className="math-dialog-palette">
              {currentTab.items.map((entry) => (
                <button
                  key={`${entry.label}:${entry.latex}`}
                  type="button"
                  className="math-dialog-item"
                  title={paletteTooltip(entry)}
                  // The name holds the glyph and label the button shows, then what it does.
                  aria-label={`${entry.glyph} ${paletteTooltip(entry)}`}
                  onMouseDown={palettePress(entry)}
                  onClick={(event) => event.detail === 0 && pressPalette(entry)}
                >
                  {/* The space keeps glyph and label apart in the text read, as in the name. */}
                  <span className="math-dialog-glyph">{entry.glyph}</span>{' '}
                  <span className="math-dialog-label">{entry.label}</span>
                </button>
              ))}
            </div>
          )}
          {currentTab.builder === 'matrix' && (
            <MatrixBuilder
              grid={grid}
              style={matrixStyle}
              onResize={(rows, columns) => setGrid((was) => resizeGrid(was, rows, columns))}
              onStyle={setMatrixStyle}
              onCellChange={(row, column, text) =>
                setGrid((was) =>
                  was.map((cells, r) => cells.map((cell, c) => (r === row && c === column ? text : cell))),
                )
              }
              onCellFocus={(row, column) => setTarget({ kind: 'cell', row, column })}
              onCellSelect={(row, column, event) => remember(cellKey(row, column), event)}
              cellRef={(row, column, element) => {
                if (element) boxes.current.set(cellKey(row, column), element);
                else boxes.current.delete(cellKey(row, column));
              }}
              onAddToFormula={addMatrix}
            />
          )}
          {currentTab.builder === 'truthTable' && (
            <TruthTableBuilder
              variablesText={variablesText}
              onVariablesText={setVariablesText}
              labels={labels}
              onLabels={setLabels}
              extras={extras}
              onExtraChange={(index, text) =>
                setExtras((was) => was.map((heading, i) => (i === index ? text : heading)))
              }
              onExtraFocus={(index) => setTarget({ kind: 'extra', index })}
              onExtraSelect={(index, event) => remember(extraKey(index), event)}
              extraRef={(index, element) => {
                if (element) boxes.current.set(extraKey(index), element);
                else boxes.current.delete(extraKey(index));
              }}
              onAddExtra={() => setExtras((was) => [...was, ''])}
              onRemoveExtra={removeExtra}
              canInsertHtml={Boolean(onInsertHtml)}
              onInsertTable={insertTable}
            />
          )}
          <label className="math-dialog-caption" htmlFor={formulaId}>
            Formula (LaTeX; built by the buttons above, or type it)
          </label>
          <textarea
            id={formulaId}
            ref={formulaRef}
            className="math-dialog-formula"
            placeholder={'e.g.  \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}'}
            spellCheck={false}
            value={formula}
            onChange={(event) => setFormula(event.target.value)}
            onFocus={() => setTarget(FORMULA)}
            onSelect={(event) => remember('formula', event)}
            onKeyDown={onFormulaKey}
          />
          <div className="math-dialog-caption" id={`${formulaId}-preview`}>
            Preview
          </div>
          <div className="math-dialog-preview" aria-labelledby={`${formulaId}-preview`} data-testid="math-preview">
            {preview.kind === 'empty' && <span className="math-dialog-preview-empty">the formula appears here…</span>}
            {preview.kind === 'error' && <span className="math-dialog-preview-error">{`⚠ ${preview.message}`}</span>}
            {preview.kind === 'drawn' && <span dangerouslySetInnerHTML={{ __html: preview.html }} />}
          </div>
        </div>
        <footer className="math-dialog-footer">
          {!editing ? (
            <div className="math-dialog-modes" role="group" aria-label="Where the formula goes">
              <button
                type="button"
                className={`math-dialog-mode${mode === 'inline' ? ' is-selected' : ''}`}
                aria-pressed={mode === 'inline'}
                onClick={() => setMode('inline')}
              >
                In the line
              </button>
              <button
                type="button"
                className={`math-dialog-mode${mode === 'block' ? ' is-selected' : ''}`}
                aria-pressed={mode === 'block'}
                onClick={() => setMode('block')}
              >
                On its own line
              </button>
            </div>
          ) : (
            <span />
          )}
          <div className="math-dialog-actions">
            <button type="button" className="math-dialog-cancel" onClick={onClose}>
              Cancel
            </button>
            <button type="button" className="math-dialog-insert" disabled={!canInsert} onClick={submit}>
              {editing ? 'Save (Ctrl+Enter)' : 'Insert (Ctrl+Enter)'}
            </button>
          </div>
        </footer>
      </div>
    </div>
  );
}

export default MathDialog;
