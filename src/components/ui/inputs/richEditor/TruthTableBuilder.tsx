import type { FocusEvent, SyntheticEvent } from 'react';
import { parseVariables } from './mathBuilders';

export type ValueLabels = [string, string];

const LABEL_CHOICES: ReadonlyArray<{ text: string; labels: ValueLabels }> = [
  { text: 'T / F', labels: ['T', 'F'] },
  { text: '1 / 0', labels: ['1', '0'] },
];

interface TruthTableBuilderProps {
  variablesText: string;
  onVariablesText: (text: string) => void;
  labels: ValueLabels;
  onLabels: (labels: ValueLabels) => void;
  extras: string[];
  onExtraChange: (index: number, text: string) => void;
  onExtraFocus: (index: number, event: FocusEvent<HTMLInputElement>) => void;
  onExtraSelect: (index: number, event: SyntheticEvent<HTMLInputElement>) => void;
  extraRef: (index: number, element: HTMLInputElement | null) => void;
  onAddExtra: () => void;
  onRemoveExtra: (index: number) => void;
  /** Absent while an existing formula is edited. */
  canInsertHtml: boolean;
  onInsertTable: () => void;
}

/** Builds a truth table to insert into the text, with empty extra columns to fill in. */
export function TruthTableBuilder(props: TruthTableBuilderProps) {
  const {
    variablesText,
    onVariablesText,
    labels,
    onLabels,
    extras,
    onExtraChange,
    onExtraFocus,
    onExtraSelect,
    extraRef,
  } = props;
  const count = parseVariables(variablesText).length;
  return (
    <section className="math-dialog-builder" aria-label="Truth table builder">
      <h3 className="math-dialog-builder-title">Truth table</h3>
      <div className="math-dialog-row">
        <label className="math-dialog-field">
          <span>Variables</span>
          <input
            className="math-dialog-variables"
            placeholder="p, q, r"
            value={variablesText}
            spellCheck={false}
            autoComplete="off"
            onChange={(event) => onVariablesText(event.target.value)}
          />
        </label>
        <span className="math-dialog-count">{`${count} ${count === 1 ? 'variable' : 'variables'}, ${2 ** count} rows (up to 5)`}</span>
      </div>
      <div className="math-dialog-row math-dialog-chips">
        <span className="math-dialog-field-label">Values</span>
        {LABEL_CHOICES.map((choice) => (
          <button
            key={choice.text}
            type="button"
            className={`math-dialog-chip${labels[0] === choice.labels[0] ? ' is-selected' : ''}`}
            aria-pressed={labels[0] === choice.labels[0]}
            onClick={() => onLabels(choice.labels)}
          >
            {choice.text}
          </button>
        ))}
      </div>
      <p className="math-dialog-hint">Extra columns, left empty to be filled in (use the symbols above):</p>
      {extras.map((heading, index) => (
        <div className="math-dialog-row" key={index}>
          <input
            ref={(element) => extraRef(index, element)}
            className="math-dialog-extra"
            placeholder="p \land q"
            aria-label={`Extra column ${index + 1}`}
            value={heading}
            spellCheck={false}
            autoComplete="off"
            onChange={(event) => onExtraChange(index, event.target.value)}
            onFocus={(event) => onExtraFocus(index, event)}
            onSelect={(event) => onExtraSelect(index, event)}
          />
          <button
            type="button"
            className="math-dialog-chip"
            aria-label="Remove column"
            onClick={() => props.onRemoveExtra(index)}
          >
            ×
          </button>
        </div>
      ))}
      <div className="math-dialog-row">
        <button type="button" className="math-dialog-chip" onClick={props.onAddExtra}>
          + Column
        </button>
        <button
          type="button"
          className="math-dialog-green"
          disabled={count === 0 || !props.canInsertHtml}
          onClick={props.onInsertTable}
        >
          Insert table into the text
        </button>
      </div>
    </section>
  );
}

export default TruthTableBuilder;
