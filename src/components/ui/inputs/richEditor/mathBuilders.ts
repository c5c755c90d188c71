import type { PaletteItem } from './mathPalette';
import { MATRIX_STYLES, MAX_MATRIX_SIZE, MAX_TRUTH_VARIABLES } from './mathPalette';

export interface BoxEdit {
  text: string;
  /** Caret position right after the inserted text. */
  caret: number;
}

/** Inserts a palette item into a box's text at its selection, replacing what is selected. */
export function insertAt(
  text: string,
  start: number,
  end: number,
  entry: Pick<PaletteItem, 'latex' | 'template'>,
): BoxEdit {
  const from = Math.max(0, Math.min(start, text.length));
  const to = Math.max(from, Math.min(end, text.length));
  const selected = text.slice(from, to).trim();
  const inserted = entry.template && selected ? entry.template.replace('x', () => selected) : entry.latex;
  return { text: text.slice(0, from) + inserted + text.slice(to), caret: from + inserted.length };
}

/** Writes the grid as LaTeX in one of the matrix styles. */
export function buildMatrixLatex(grid: readonly (readonly string[])[], style: string): string {
  if (grid.length === 0) return '';
  const rows = grid.map((row) => row.map((cell) => cell.trim()));
  if (style === 'cases') {
    const lines = rows.map((row) => row.filter((cell) => cell !== '').join(' '));
    return `\\begin{cases} ${lines.join(' \\\\ ')} \\end{cases}`;
  }
  const body = rows.map((row) => row.join(' & ')).join(' \\\\ ');
  if (style === 'augmented') {
    const columns = Math.max(1, ...rows.map((row) => row.length));
    const columnFormat = columns === 1 ? 'c' : `${'c'.repeat(columns - 1)}|c`;
    return `\\left[\\begin{array}{${columnFormat}} ${body} \\end{array}\\right]`;
  }
  const environment = MATRIX_STYLES.some((known) => known.id === style) ? style : 'pmatrix';
  return `\\begin{${environment}} ${body} \\end{${environment}}`;
}

const clampSize = (value: number) => Math.min(MAX_MATRIX_SIZE, Math.max(1, Math.floor(value) || 1));

/** Resizes the grid within 1..6 by 1..6, keeping each cell's text at the same row and column. */
export function resizeGrid(grid: readonly (readonly string[])[], rows: number, columns: number): string[][] {
  const height = clampSize(rows);
  const width = clampSize(columns);
  return Array.from({ length: height }, (_, r) => Array.from({ length: width }, (__, c) => grid[r]?.[c] ?? ''));
}

/** The truth-table variables typed in the box: separated by whitespace, commas or semicolons, no repeats, at most five. */
export function parseVariables(text: string): string[] {
  const variables: string[] = [];
  for (const piece of text.split(/[\s,;]+/)) {
    const name = piece.trim();
    if (!name || variables.includes(name)) continue;
    variables.push(name);
    if (variables.length === MAX_TRUTH_VARIABLES) break;
  }
  return variables;
}

/** Every combination of values; the first variable changes slowest and the first row is all true. */
export function truthTableRows(count: number, labels: readonly [string, string]): string[][] {
  const n = Math.max(0, Math.min(MAX_TRUTH_VARIABLES, Math.floor(count)));
  return Array.from({ length: 2 ** n }, (_, row) =>
    Array.from({ length: n }, (__, v) => ((row >> (n - 1 - v)) & 1 ? labels[1] : labels[0])),
  );
}

function escapeAttribute(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function escapeText(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

const headingCell = (latex: string) =>
  `<th><span data-type="inline-math" data-latex="${escapeAttribute(latex)}"></span></th>`;

/** A truth table with formula headings, value cells and empty extra columns, followed by an empty paragraph. */
export function buildTruthTableHtml(
  variables: readonly string[],
  extraHeadings: readonly string[],
  labels: readonly [string, string],
): string {
  const used = variables.slice(0, MAX_TRUTH_VARIABLES);
  if (used.length === 0) return '';
  const extras = extraHeadings.map((heading) => heading.trim()).filter((heading) => heading !== '');
  const head = `<tr>${[...used, ...extras].map(headingCell).join('')}</tr>`;
  const body = truthTableRows(used.length, labels)
    .map(
      (row) =>
        `<tr>${row.map((value) => `<td><p>${escapeText(value)}</p></td>`).join('')}${extras.map(() => '<td><p></p></td>').join('')}</tr>`,
    )
    .join('');
  return `<table><tbody>${head}${body}</tbody></table><p></p>`;
}
