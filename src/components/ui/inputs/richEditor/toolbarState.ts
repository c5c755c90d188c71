import type { Editor } from '@tiptap/react';

export type Align = 'left' | 'center' | 'right' | 'justify';

/** Reads every state the toolbar shows from the editor; refreshed on each change of content or selection. */
export function selectToolbarState(editor: Editor) {
  const align = (value: Align) => editor.isActive({ textAlign: value });
  return {
    canUndo: editor.can().undo(),
    canRedo: editor.can().redo(),
    heading: [1, 2, 3].map((level) => editor.isActive('heading', { level })),
    fontSize: (editor.getAttributes('textStyle').fontSize as string | undefined) ?? '',
    bold: editor.isActive('bold'),
    italic: editor.isActive('italic'),
    underline: editor.isActive('underline'),
    strike: editor.isActive('strike'),
    subscript: editor.isActive('subscript'),
    superscript: editor.isActive('superscript'),
    colour: (editor.getAttributes('textStyle').color as string | undefined) ?? '',
    highlight: (editor.getAttributes('highlight').color as string | undefined) ?? '',
    code: editor.isActive('code'),
    align: { left: align('left'), center: align('center'), right: align('right'), justify: align('justify') },
    bulletList: editor.isActive('bulletList'),
    orderedList: editor.isActive('orderedList'),
    blockquote: editor.isActive('blockquote'),
    codeBlock: editor.isActive('codeBlock'),
    inTable: editor.isActive('table'),
    canMerge: editor.can().mergeCells(),
    canSplit: editor.can().splitCell(),
  };
}
