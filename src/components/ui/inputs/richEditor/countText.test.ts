import { Editor } from '@tiptap/core';
import { buildExtensions } from './buildExtensions';
import { countText } from './countText';

function countsOf(html: string) {
  const editor = new Editor({
    extensions: buildExtensions({ getPlaceholder: () => '', onFormulaClick: () => undefined }),
    content: html,
  });
  const counts = countText(editor.state.doc);
  const serialised = editor.getHTML();
  editor.destroy();
  return { counts, serialised };
}

describe('countText on the editor document', () => {
  it.each([
    ['an empty editor', '', { char: 0, words: 0 }],
    ['two paragraphs', '<p>one</p><p>two</p>', { char: 6, words: 2 }],
    ['a line break between words', '<p>one<br>two</p>', { char: 6, words: 2 }],
    ['list items and headings', '<h2>Cells</h2><ul><li><p>a</p></li><li><p>b</p></li></ul>', { char: 7, words: 3 }],
    ['table cells', '<table><tbody><tr><td><p>p</p></td><td><p>q</p></td></tr></tbody></table>', { char: 2, words: 2 }],
    ['loaded runs of spaces (collapsed) and a non-breaking space', '<p>  a   b&nbsp;c </p>', { char: 5, words: 3 }],
    ['a formula only', '<p><span data-type="inline-math" data-latex="x^2"></span></p>', { char: 0, words: 0 }],
    [
      'a block formula and a rule',
      '<div data-type="block-math" data-latex="\\sqrt{2}"></div><hr>',
      { char: 0, words: 0 },
    ],
    ['characters outside the basic plane', '<p>😀 é</p>', { char: 3, words: 2 }],
  ])('%s', (_name, html, expected) => {
    expect(countsOf(html).counts).toEqual(expected);
  });

  it('keeps a formula-only answer as the formula element', () => {
    expect(countsOf('<p><span data-type="inline-math" data-latex="x^2"></span></p>').serialised).toBe(
      '<p><span data-latex="x^2" data-type="inline-math"></span></p>',
    );
    expect(countsOf('<div data-type="block-math" data-latex="\\frac{1}{2}"></div>').serialised).toMatch(
      /^<div data-latex="\\frac\{1\}\{2\}" data-type="block-math"><\/div>/,
    );
  });
});
