import type { Node as PMNode } from '@tiptap/pm/model';

export interface TextCounts {
  char: number;
  words: number;
}

/**
 * Counts the characters and words of a document. Only text counts as characters: formulas, rules
 * and block boundaries add nothing. Block boundaries and line breaks still separate words.
 */
export function countText(doc: PMNode): TextCounts {
  const size = doc.content.size;
  const text = doc.textBetween(0, size, '', () => '');
  const spaced = doc.textBetween(0, size, '\n', (leaf) => (leaf.type.name === 'hardBreak' ? '\n' : ''));
  const words = spaced.split(/\s+/).filter((piece) => piece.length > 0).length;
  return { char: Array.from(text).length, words };
}
