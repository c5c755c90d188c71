import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { EditorContent, useEditor, type Editor } from '@tiptap/react';
import type { EditorView } from '@tiptap/pm/view';
import 'katex/dist/katex.min.css';
import '../../../styles/ui/inputs/richEditor/editorFonts.css';
import '../../../styles/ui/inputs/richEditor/RichEditorCore.css';
import { buildExtensions, type FormulaKind } from './buildExtensions';
import { countText, type TextCounts } from './countText';
import { CALLER_VALUE_META, limitGuard } from './limitGuard';
import { EditorToolbar } from './EditorToolbar';
import { SelectionBubble } from './SelectionBubble';
import { StatusBar } from './StatusBar';
import { cleanPastedHtml, isOfficeHtml } from './pasteCleaner';
import { DEFAULT_CORE_PLACEHOLDER, PICTURES_REFUSED_NOTICE, droppedPicturesNotice } from './editorConstants';
import type { MathMode, MathTabId } from './mathDialogTypes';

// The dialog is only fetched the first time a student opens it.
const MathDialog = lazy(() => import('./MathDialog'));

export interface RichEditorCoreProps {
  /** Called after every accepted document change with the editor's HTML. */
  onChange?: (html: string) => void;
  /** Initial content, and later the caller's current value. */
  state?: string;
  /** Character limit. */
  max?: number;
  /** Receives the counts after every accepted change and once at creation. */
  getCount?: (counts: TextCounts) => void;
  /** Extra class of the editing area. */
  className?: string;
  /** Extra class of the outer frame. */
  wrapperClassName?: string;
  placeholder?: string;
  /** A change was refused because it would exceed `max`. */
  onLimitExceeded?: (limit: number) => void;
  /** Something the writer should know (refused pictures, dropped pictures). */
  onNotice?: (message: string) => void;
  /** When false, pasted and dropped pictures are refused. */
  allowImages?: boolean;
  /** While true nothing changes the document, not typing and not a formula inserted late. */
  readOnly?: boolean;
  /** The editing area's accessible name ("Answer" when not given). */
  label?: string;
}

interface MathRequest {
  tab: MathTabId;
  latex?: string;
  edit?: { kind: FormulaKind; pos: number };
}

/** True when the document already holds `value` (an empty value: an empty document). */
function showsValue(editor: Editor, value: string): boolean {
  if (!value.trim()) return editor.isEmpty;
  return value.trim() === editor.getHTML().trim();
}

function hasImageFile(data: DataTransfer | null): boolean {
  if (!data) return false;
  return Array.from(data.files ?? []).some((file) => file.type.startsWith('image/'));
}

export function RichEditorCore(props: RichEditorCoreProps) {
  const { state, max, className = '', wrapperClassName = '' } = props;
  const latest = useRef(props);
  latest.current = props;

  const [request, setRequest] = useState<MathRequest | null>(null);
  const requestRef = useRef<MathRequest | null>(null);
  requestRef.current = request;
  const [selectionText, setSelectionText] = useState('');
  const [counts, setCounts] = useState<TextCounts>({ char: 0, words: 0 });
  // Counts the writer's changes: after each, the caller's value is compared with the document
  // again, even when it comes back unchanged (the caller did not keep the change).
  const [edits, setEdits] = useState(0);

  const reportCounts = useCallback((editor: Editor) => {
    const next = countText(editor.state.doc);
    setCounts(next);
    latest.current.getCount?.(next);
    return next;
  }, []);

  const extensions = useMemo(() => {
    return [
      ...buildExtensions({
        getPlaceholder: () => latest.current.placeholder ?? DEFAULT_CORE_PLACEHOLDER,
        onFormulaClick: (kind, node, pos) => {
          setSelectionText('');
          setRequest({ tab: 'structures', latex: (node.attrs.latex as string | null) ?? '', edit: { kind, pos } });
        },
      }),
      limitGuard({ current: () => latest.current }),
    ];
  }, []);

  const editor = useEditor(
    {
      extensions,
      content: state || '',
      editorProps: {
        attributes: {
          class: 'rich-editor-prose',
          spellcheck: 'true',
          role: 'textbox',
          'aria-multiline': 'true',
          'aria-label': props.label ?? 'Answer',
        },
        handlePaste: (_view: EditorView, event: ClipboardEvent) => {
          const data = event.clipboardData;
          if (!data || latest.current.allowImages !== false) return false;
          if (data.getData('text/html').trim()) return false;
          if (hasImageFile(data)) {
            event.preventDefault();
            latest.current.onNotice?.(PICTURES_REFUSED_NOTICE);
            return true;
          }
          return false;
        },
        handleDrop: (_view: EditorView, event: DragEvent, _slice, moved: boolean) => {
          if (moved || latest.current.allowImages !== false) return false;
          if (!hasImageFile(event.dataTransfer)) return false;
          event.preventDefault();
          return true;
        },
        transformPastedHTML: (html: string) => {
          if (!isOfficeHtml(html)) return html;
          const cleaned = cleanPastedHtml(html);
          if (cleaned.droppedImages > 0) latest.current.onNotice?.(droppedPicturesNotice(cleaned.droppedImages));
          return cleaned.html;
        },
      },
      onCreate: ({ editor: created }) => {
        reportCounts(created);
      },
      onUpdate: ({ editor: changed }) => {
        reportCounts(changed);
        setEdits((n) => n + 1);
        latest.current.onChange?.(changed.getHTML());
      },
    },
    [],
  );

  useEffect(() => {
    if (editor && !editor.isDestroyed) editor.setEditable(!props.readOnly, false);
  }, [editor, props.readOnly]);

  // The document shows the caller's value: it replaces the content only when it really differs,
  // so the caret never jumps while the writer types (their own changes come back as the same
  // value). A change the caller did not keep (refused, or undone when it could not be stored)
  // is replaced by the value it kept, the empty one included.
  useEffect(() => {
    if (!editor || editor.isDestroyed || state === undefined) return;
    if (showsValue(editor, state)) return;
    editor
      .chain()
      .command(({ tr }) => {
        tr.setMeta(CALLER_VALUE_META, true);
        return true;
      })
      .setContent(state || '', { emitUpdate: false })
      .run();
    reportCounts(editor);
  }, [editor, state, edits, reportCounts]);

  const openMath = useCallback(
    (tab: MathTabId) => {
      if (!editor) return;
      const { from, to } = editor.state.selection;
      setSelectionText(editor.state.doc.textBetween(from, to, ' ').trim());
      setRequest({ tab });
    },
    [editor],
  );

  // Closing without inserting leaves the document as it was and hands the caret back to the writer.
  const closeMath = useCallback(() => {
    setRequest(null);
    if (editor && !editor.isDestroyed) editor.commands.focus();
  }, [editor]);

  const insertFormula = useCallback(
    (latex: string, mode: MathMode) => {
      const current = requestRef.current;
      if (!editor || !current) return;
      if (current.edit) {
        const { kind, pos } = current.edit;
        if (kind === 'block') editor.chain().focus().updateBlockMath({ latex, pos }).run();
        else editor.chain().focus().updateInlineMath({ latex, pos }).run();
      } else {
        if (!editor.state.selection.empty) editor.commands.deleteSelection();
        if (mode === 'block') editor.chain().focus().insertBlockMath({ latex }).run();
        else editor.chain().focus().insertInlineMath({ latex }).run();
      }
      setRequest(null);
    },
    [editor],
  );

  const insertHtml = useCallback(
    (html: string) => {
      if (!editor) return;
      editor.chain().focus().insertContent(html).run();
      setRequest(null);
    },
    [editor],
  );

  // A click anywhere in the editing area, padding included, focuses the editor.
  const focusFromArea = (event: MouseEvent<HTMLDivElement>) => {
    if (!editor || editor.view.dom.contains(event.target as Node)) return;
    editor.commands.focus();
  };

  if (!editor) return null;

  return (
    <div className={`rich-editor${wrapperClassName ? ` ${wrapperClassName}` : ''}`}>
      <EditorToolbar editor={editor} onOpenMath={openMath} />
      <div className={`rich-editor-area${className ? ` ${className}` : ''}`} onClick={focusFromArea}>
        <EditorContent editor={editor} />
      </div>
      <SelectionBubble editor={editor} onMakeMaths={() => openMath('structures')} />
      <StatusBar counts={counts} max={max} />
      {request &&
        createPortal(
          <Suspense fallback={null}>
            <MathDialog
              defaultTab={request.tab}
              initialLatex={request.latex ?? ''}
              editing={Boolean(request.edit)}
              selectionText={selectionText}
              defaultMode="inline"
              onInsert={insertFormula}
              onInsertHtml={request.edit ? undefined : insertHtml}
              onClose={closeMath}
            />
          </Suspense>,
          document.body,
        )}
    </div>
  );
}

export default RichEditorCore;
