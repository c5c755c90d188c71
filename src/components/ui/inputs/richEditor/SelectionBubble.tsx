import type { Editor } from '@tiptap/react';
import { useEditorState } from '@tiptap/react';
import { BubbleMenu } from '@tiptap/react/menus';
import { Italic, Subscript, Superscript, Underline } from 'lucide-react';
import ToolbarButton from './ToolbarButton';
import { BoldIcon } from './editorIcons';
import { BUBBLE_UPDATE_DELAY_MS } from './editorConstants';

interface SelectionBubbleProps {
  editor: Editor;
  /** Opens the maths dialog with the selected text. */
  onMakeMaths: () => void;
}

/** The small dark bar floating at a non-empty selection (the library's own show rule). */
export function SelectionBubble({ editor, onMakeMaths }: SelectionBubbleProps) {
  const state = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      bold: e.isActive('bold'),
      italic: e.isActive('italic'),
      underline: e.isActive('underline'),
      subscript: e.isActive('subscript'),
      superscript: e.isActive('superscript'),
    }),
  });
  const run = () => editor.chain().focus();
  return (
    <BubbleMenu editor={editor} updateDelay={BUBBLE_UPDATE_DELAY_MS} className="rich-editor-bubble">
      <ToolbarButton tooltip="Bold" toggle active={state.bold} onPress={() => run().toggleBold().run()}>
        <BoldIcon size={13} />
      </ToolbarButton>
      <ToolbarButton tooltip="Italic" toggle active={state.italic} onPress={() => run().toggleItalic().run()}>
        <Italic size={13} />
      </ToolbarButton>
      <ToolbarButton tooltip="Underline" toggle active={state.underline} onPress={() => run().toggleUnderline().run()}>
        <Underline size={13} />
      </ToolbarButton>
      <ToolbarButton tooltip="Subscript" toggle active={state.subscript} onPress={() => run().toggleSubscript().run()}>
        <Subscript size={13} />
      </ToolbarButton>
      <ToolbarButton
        tooltip="Superscript"
        toggle
        active={state.superscript}
        onPress={() => run().toggleSuperscript().run()}
      >
        <Superscript size={13} />
      </ToolbarButton>
      <ToolbarButton tooltip="Turn the selection into maths" onPress={onMakeMaths}>
        ∑
      </ToolbarButton>
    </BubbleMenu>
  );
}

export default SelectionBubble;
