import { useState } from 'react';
import { insertAt, resizeGrid } from './mathBuilders';
import type { MatrixStyleId, PaletteItem } from './mathPalette';
import { FORMULA, cellKey, extraKey, type MathFocus, type Target } from './mathFocus';
import type { ValueLabels } from './TruthTableBuilder';

export type MathBuilders = ReturnType<typeof useMathBuilders>;

/**
 * The maths dialog's builders: the matrix grid and its style, the truth table's variables, extra
 * columns and value labels, and which box the palette writes into.
 */
export function useMathBuilders(focus: MathFocus) {
  const [grid, setGrid] = useState<string[][]>(() => resizeGrid([], 2, 2));
  const [matrixStyle, setMatrixStyle] = useState<MatrixStyleId>('pmatrix');
  const [variablesText, setVariablesText] = useState('p, q');
  const [extras, setExtras] = useState<string[]>(['p \\land q']);
  const [labels, setLabels] = useState<ValueLabels>(['T', 'F']);
  const [target, setTarget] = useState<Target>(FORMULA);

  const setCell = (row: number, column: number, text: string) =>
    setGrid((was) => was.map((cells, r) => cells.map((cell, c) => (r === row && c === column ? text : cell))));
  const setExtra = (index: number, text: string) =>
    setExtras((was) => was.map((heading, i) => (i === index ? text : heading)));

  const removeExtra = (index: number) => {
    setExtras((was) => was.filter((_, i) => i !== index));
    if (target.kind === 'extra') {
      if (target.index === index) setTarget(FORMULA);
      else if (target.index > index) setTarget({ kind: 'extra', index: target.index - 1 });
    }
  };

  /**
   * Writes a palette entry into the builder box the palette targets, at its selection, and puts
   * the caret after it. False when the target is the formula (or a box no longer shown): the
   * caller writes into the formula.
   */
  const insertIntoTarget = (entry: Pick<PaletteItem, 'latex' | 'template'>, extrasShown: boolean): boolean => {
    const rows = grid.length;
    const columns = grid[0]?.length ?? 0;
    if (target.kind === 'cell' && target.row < rows && target.column < columns) {
      const key = cellKey(target.row, target.column);
      const text = grid[target.row][target.column];
      const { start, end } = focus.selectionOf(key, text);
      const edit = insertAt(text, start, end, entry);
      setCell(target.row, target.column, edit.text);
      focus.placeCaret(key, edit.caret);
      return true;
    }
    if (target.kind === 'extra' && target.index < extras.length && extrasShown) {
      const key = extraKey(target.index);
      const text = extras[target.index];
      const { start, end } = focus.selectionOf(key, text);
      const edit = insertAt(text, start, end, entry);
      setExtra(target.index, edit.text);
      focus.placeCaret(key, edit.caret);
      return true;
    }
    return false;
  };

  return {
    grid,
    resize: (rows: number, columns: number) => setGrid((was) => resizeGrid(was, rows, columns)),
    setCell,
    matrixStyle,
    setMatrixStyle,
    variablesText,
    setVariablesText,
    extras,
    setExtra,
    addExtra: () => setExtras((was) => [...was, '']),
    removeExtra,
    labels,
    setLabels,
    setTarget,
    insertIntoTarget,
  };
}
