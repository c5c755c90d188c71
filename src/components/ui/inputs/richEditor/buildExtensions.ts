import type { AnyExtension } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import StarterKit from '@tiptap/starter-kit';
import Subscript from '@tiptap/extension-subscript';
import Superscript from '@tiptap/extension-superscript';
import { TextStyleKit } from '@tiptap/extension-text-style';
import Highlight from '@tiptap/extension-highlight';
import TextAlign from '@tiptap/extension-text-align';
import { BlockMath, InlineMath } from '@tiptap/extension-mathematics';
import { Table, TableRow, TableHeader, TableCell } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';

export type FormulaKind = 'inline' | 'block';

export interface ExtensionHandlers {
  /** The placeholder text, read whenever the empty editor is drawn. */
  getPlaceholder: () => string;
  /** A drawn formula was clicked. */
  onFormulaClick: (kind: FormulaKind, node: PMNode, pos: number) => void;
}

/** The editor's extensions. No image extension: pictures are never part of an answer. */
export function buildExtensions(handlers: ExtensionHandlers): AnyExtension[] {
  return [
    StarterKit.configure({
      bulletList: { keepMarks: true, keepAttributes: false },
      orderedList: { keepMarks: true, keepAttributes: false },
    }),
    Subscript.extend({ excludes: 'superscript' }),
    Superscript.extend({ excludes: 'subscript' }),
    TextStyleKit.configure({ fontFamily: false, lineHeight: false }),
    Highlight.configure({ multicolor: true }),
    TextAlign.configure({ types: ['heading', 'paragraph'], alignments: ['left', 'center', 'right', 'justify'] }),
    // The two formula nodes of the Mathematics extension, configured apart so that a formula on its
    // own line is drawn in display style. A formula that does not parse shows its source as an error.
    InlineMath.configure({
      katexOptions: { throwOnError: false },
      onClick: (node, pos) => handlers.onFormulaClick('inline', node, pos),
    }),
    BlockMath.configure({
      katexOptions: { throwOnError: false, displayMode: true },
      onClick: (node, pos) => handlers.onFormulaClick('block', node, pos),
    }),
    Table.configure({ resizable: true }),
    TableRow,
    TableHeader,
    TableCell,
    Placeholder.configure({ placeholder: () => handlers.getPlaceholder() }),
  ];
}
