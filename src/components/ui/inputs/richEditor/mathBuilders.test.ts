import {
  buildMatrixLatex,
  buildTruthTableHtml,
  insertAt,
  parseVariables,
  resizeGrid,
  truthTableRows,
} from './mathBuilders';
import { MATH_TABS, paletteTooltip } from './mathPalette';

const find = (tab: string, label: string) => {
  const found = MATH_TABS.find((entry) => entry.id === tab)?.items?.find((entry) => entry.label === label);
  if (!found) throw new Error(`no palette item ${label} on ${tab}`);
  return found;
};

describe('insertAt', () => {
  it.each([
    ['wrapping item around a selection', 'a+1', 0, 3, find('structures', 'Fraction'), '\\frac{a+1}{b}', 13],
    ['wrapping item with nothing selected', 'y=', 2, 2, find('structures', 'Fraction'), 'y=\\frac{x}{b}', 13],
    ['wrapping item with only spaces selected', 'y=   ', 2, 5, find('structures', 'Square root'), 'y=\\sqrt{x}', 10],
    [
      'wrapping item trims the selection',
      'k ab  +',
      1,
      5,
      find('structures', 'Brackets that grow'),
      'k\\left( ab \\right) +',
      18,
    ],
    ['plain item replaces the selection', 'a+1', 0, 3, find('structures', 'Sum'), '\\sum_{i=1}^{n} ', 15],
    ['plain item at the caret in the middle', 'ab', 1, 1, find('greek', 'alpha'), 'a\\alpha b', 8],
    [
      'template whose text has replacement patterns',
      '$&',
      0,
      2,
      find('science', 'Formula (subscript)'),
      '\\mathrm{$&}_{2}',
      15,
    ],
    ['out-of-range selection is clamped to the text', 'ab', 5, 9, find('sets', 'Union'), 'ab\\cup ', 7],
  ])('%s', (_name, text, start, end, entry, expected, caret) => {
    expect(insertAt(text, start, end, entry)).toEqual({ text: expected, caret });
  });
});

describe('palette', () => {
  it('has the tabs in order with their item counts', () => {
    expect(MATH_TABS.map((tab) => [tab.id, tab.label, tab.items?.length ?? 0, tab.builder ?? null])).toEqual([
      ['structures', 'Structures', 36, null],
      ['matrix', 'Matrix', 0, 'matrix'],
      ['logic', 'Logic', 20, 'truthTable'],
      ['sets', 'Sets', 20, null],
      ['relations', 'Operators', 30, null],
      ['greek', 'Greek', 33, null],
      ['science', 'Science', 16, null],
    ]);
  });

  it('names wrapping items in their tooltips', () => {
    expect(paletteTooltip(find('logic', 'Complement (bar)'))).toBe('Complement (bar) (wraps selected text)');
    expect(paletteTooltip(find('logic', 'And'))).toBe('And');
  });

  it('builds Greek letters from their names', () => {
    expect(find('greek', 'Omega')).toEqual({ glyph: 'Ω', label: 'Omega', latex: '\\Omega ' });
    expect(find('greek', 'alpha')).toEqual({ glyph: 'α', label: 'alpha', latex: '\\alpha ' });
  });
});

describe('buildMatrixLatex', () => {
  it.each([
    [
      'pmatrix',
      [
        ['1', '2'],
        ['3', '4'],
      ],
      '\\begin{pmatrix} 1 & 2 \\\\ 3 & 4 \\end{pmatrix}',
    ],
    [
      'vmatrix',
      [
        [' a ', 'b'],
        ['c', ''],
      ],
      '\\begin{vmatrix} a & b \\\\ c &  \\end{vmatrix}',
    ],
    ['Bmatrix', [['x']], '\\begin{Bmatrix} x \\end{Bmatrix}'],
    ['matrix', [['1', '0']], '\\begin{matrix} 1 & 0 \\end{matrix}'],
    ['no such style', [['1']], '\\begin{pmatrix} 1 \\end{pmatrix}'],
    [
      'cases',
      [
        ['2x + y = 3', ''],
        ['x - y = 0', ''],
      ],
      '\\begin{cases} 2x + y = 3 \\\\ x - y = 0 \\end{cases}',
    ],
    ['cases', [['x', ' = ', '1']], '\\begin{cases} x = 1 \\end{cases}'],
    [
      'augmented',
      [
        ['1', '2', '5'],
        ['3', '4', '6'],
      ],
      '\\left[\\begin{array}{cc|c} 1 & 2 & 5 \\\\ 3 & 4 & 6 \\end{array}\\right]',
    ],
    ['augmented', [['7'], ['8']], '\\left[\\begin{array}{c} 7 \\\\ 8 \\end{array}\\right]'],
    ['bmatrix', [], ''],
  ])('%s of %j', (style, grid, expected) => {
    expect(buildMatrixLatex(grid, style)).toBe(expected);
  });
});

describe('resizeGrid', () => {
  const grid = [
    ['a', 'b'],
    ['c', 'd'],
  ];
  it.each([
    [
      3,
      3,
      [
        ['a', 'b', ''],
        ['c', 'd', ''],
        ['', '', ''],
      ],
    ],
    [1, 2, [['a', 'b']]],
    [2, 1, [['a'], ['c']]],
    [0, -4, [['a']]],
    [9, 7, Array.from({ length: 6 }, (_, r) => Array.from({ length: 6 }, (__, c) => grid[r]?.[c] ?? ''))],
  ])('to %i by %i', (rows, columns, expected) => {
    expect(resizeGrid(grid, rows, columns)).toEqual(expected);
  });
});

describe('parseVariables', () => {
  it.each([
    ['p, q r; p', ['p', 'q', 'r']],
    ['  ', []],
    ['a,,b;;\tc\nd', ['a', 'b', 'c', 'd']],
    ['p q r s t u', ['p', 'q', 'r', 's', 't']],
    ['a a b b c d e f', ['a', 'b', 'c', 'd', 'e']],
  ])('%j → %j', (text, expected) => {
    expect(parseVariables(text)).toEqual(expected);
  });
});

describe('truthTableRows', () => {
  it('lets the first variable change slowest, starting with the first label everywhere', () => {
    expect(truthTableRows(3, ['T', 'F'])).toEqual([
      ['T', 'T', 'T'],
      ['T', 'T', 'F'],
      ['T', 'F', 'T'],
      ['T', 'F', 'F'],
      ['F', 'T', 'T'],
      ['F', 'T', 'F'],
      ['F', 'F', 'T'],
      ['F', 'F', 'F'],
    ]);
  });

  it.each([
    [0, 1],
    [1, 2],
    [5, 32],
    [6, 32],
  ])('%i variables give %i rows', (count, rows) => {
    expect(truthTableRows(count, ['1', '0'])).toHaveLength(rows);
  });
});

describe('buildTruthTableHtml', () => {
  it('writes formula headings, value cells, empty extra columns and a paragraph after', () => {
    expect(buildTruthTableHtml(['p', 'q'], ['p \\land q', '   '], ['T', 'F'])).toBe(
      '<table><tbody>' +
        '<tr><th><span data-type="inline-math" data-latex="p"></span></th><th><span data-type="inline-math" data-latex="q"></span></th>' +
        '<th><span data-type="inline-math" data-latex="p \\land q"></span></th></tr>' +
        '<tr><td><p>T</p></td><td><p>T</p></td><td><p></p></td></tr>' +
        '<tr><td><p>T</p></td><td><p>F</p></td><td><p></p></td></tr>' +
        '<tr><td><p>F</p></td><td><p>T</p></td><td><p></p></td></tr>' +
        '<tr><td><p>F</p></td><td><p>F</p></td><td><p></p></td></tr>' +
        '</tbody></table><p></p>',
    );
  });

  it('escapes headings inside the attribute so they cannot break out of it', () => {
    const html = buildTruthTableHtml(['a'], ['x < y & "z" > w" onmouseover="alert(1)'], ['1', '0']);
    expect(html).toContain('data-latex="x &lt; y &amp; &quot;z&quot; &gt; w&quot; onmouseover=&quot;alert(1)"');
    const holder = document.createElement('div');
    holder.innerHTML = html;
    const headings = Array.from(holder.querySelectorAll('th span'));
    expect(headings.map((span) => span.getAttribute('data-latex'))).toEqual([
      'a',
      'x < y & "z" > w" onmouseover="alert(1)',
    ]);
    expect(headings.every((span) => span.getAttributeNames().sort().join() === 'data-latex,data-type')).toBe(true);
  });

  it('gives the empty text without variables and uses at most five', () => {
    expect(buildTruthTableHtml([], ['p'], ['T', 'F'])).toBe('');
    const holder = document.createElement('div');
    holder.innerHTML = buildTruthTableHtml(['a', 'b', 'c', 'd', 'e', 'f'], [], ['T', 'F']);
    expect(holder.querySelectorAll('tr')).toHaveLength(33);
    expect(holder.querySelectorAll('th')).toHaveLength(5);
  });
});
