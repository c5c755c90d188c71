import { useId, useMemo, useState, type KeyboardEvent, type MouseEvent } from 'react';
import 'katex/dist/katex.min.css';
import '../../../styles/ui/inputs/richEditor/MathDialog.css';
import { MATH_TABS, paletteTooltip, type PaletteItem } from './mathPalette';
import { buildMatrixLatex, insertAt } from './mathBuilders';
import { MATH_TAB_IDS, type MathDialogProps, type MathMode, type MathTabId } from './mathDialogTypes';
import { FORMULA, FORMULA_KEY, keepTabInside, useMathFocus } from './mathFocus';
import { MathPreview, drawPreview } from './mathPreview';
import { useMathBuilders } from './useMathBuilders';
import MathBuilderPanel from './MathBuilderPanel';
import { CoverLiveRegion } from '../../../portal/CoverLiveRegion';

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
  const focus = useMathFocus(fromSelection);
  const builders = useMathBuilders(focus);

  const formulaId = useId();
  const preview = useMemo(() => drawPreview(formula, mode), [formula, mode]);
  const canInsert = preview.kind === 'drawn';
  const currentTab = MATH_TABS.find((entry) => entry.id === tab) ?? MATH_TABS[0];

  const insertIntoFormula = (entry: Pick<PaletteItem, 'latex' | 'template'>) => {
    const { start, end } = focus.selectionOf(FORMULA_KEY, formula);
    const edit = insertAt(formula, start, end, entry);
    setFormula(edit.text);
    focus.placeCaret(FORMULA_KEY, edit.caret);
  };

  const pressPalette = (entry: PaletteItem) => {
    if (!builders.insertIntoTarget(entry, tab === 'logic')) insertIntoFormula(entry);
  };

  const submit = () => {
    if (!canInsert) return;
    onInsert(formula.trim(), mode);
  };

  const addMatrix = () => {
    insertIntoFormula({ latex: buildMatrixLatex(builders.grid, builders.matrixStyle) });
    builders.setTarget(FORMULA);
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
    if (event.key === 'Tab') keepTabInside(event);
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
          <MathBuilderPanel
            builder={currentTab.builder}
            builders={builders}
            focus={focus}
            onAddMatrix={addMatrix}
            onInsertHtml={onInsertHtml}
          />
          <label className="math-dialog-caption" htmlFor={formulaId}>
            Formula (LaTeX; built by the buttons above, or type it)
          </label>
          <textarea
            id={formulaId}
            ref={focus.formulaRef}
            className="math-dialog-formula"
            placeholder={'e.g.  \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}'}
            spellCheck={false}
            value={formula}
            onChange={(event) => setFormula(event.target.value)}
            onFocus={() => builders.setTarget(FORMULA)}
            onSelect={(event) => focus.remember(FORMULA_KEY, event)}
            onKeyDown={onFormulaKey}
          />
          <MathPreview preview={preview} captionId={`${formulaId}-preview`} />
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
        <CoverLiveRegion />
      </div>
    </div>
  );
}

export default MathDialog;
