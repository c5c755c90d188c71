import { Fragment } from 'react';
import type { Editor } from '@tiptap/react';
import { useEditorState } from '@tiptap/react';
import {
  Baseline,
  BetweenHorizontalEnd,
  BetweenHorizontalStart,
  BetweenVerticalEnd,
  BetweenVerticalStart,
  Code,
  Grid3x3,
  Highlighter,
  Italic,
  List,
  ListOrdered,
  Minus,
  Quote,
  Redo2,
  SquareCode,
  Strikethrough,
  Subscript,
  Superscript,
  TableCellsMerge,
  TableCellsSplit,
  TextAlignCenter,
  TextAlignEnd,
  TextAlignJustify,
  TextAlignStart,
  Trash,
  Underline,
  Undo2,
} from 'lucide-react';
import ToolbarButton from './ToolbarButton';
import ColourMenu from './ColourMenu';
import { BoldIcon, DeleteColumnIcon, DeleteRowIcon } from './editorIcons';
import { FONT_SIZES, HIGHLIGHTS, TEXT_COLOURS } from './editorConstants';
import type { MathTabId } from './mathDialogTypes';
import { selectToolbarState, type Align } from './toolbarState';

const ICON = 13;

const MATH_BUTTONS: ReadonlyArray<{ glyph: string; tooltip: string; tab: MathTabId }> = [
  { glyph: '√', tooltip: 'Square root, power, fraction…', tab: 'structures' },
  { glyph: '[ ]', tooltip: 'Matrix or determinant', tab: 'matrix' },
  { glyph: '∧', tooltip: 'Logic and truth tables', tab: 'logic' },
  { glyph: '∈', tooltip: 'Sets', tab: 'sets' },
  { glyph: '≤', tooltip: 'Operators and arrows', tab: 'relations' },
  { glyph: 'π', tooltip: 'Greek letters', tab: 'greek' },
];

interface EditorToolbarProps {
  editor: Editor;
  onOpenMath: (tab: MathTabId) => void;
}

export function EditorToolbar({ editor, onOpenMath }: EditorToolbarProps) {
  const state = useEditorState({ editor, selector: ({ editor: e }) => selectToolbarState(e) });
  const run = () => editor.chain().focus();

  const alignButtons: ReadonlyArray<{ value: Align; tooltip: string; icon: JSX.Element }> = [
    { value: 'left', tooltip: 'Align left', icon: <TextAlignStart size={ICON} /> },
    { value: 'center', tooltip: 'Align center', icon: <TextAlignCenter size={ICON} /> },
    { value: 'right', tooltip: 'Align right', icon: <TextAlignEnd size={ICON} /> },
    { value: 'justify', tooltip: 'Align justify', icon: <TextAlignJustify size={ICON} /> },
  ];

  const tableButtons = [
    {
      tooltip: 'Add column before',
      icon: <BetweenVerticalStart size={ICON} />,
      act: () => run().addColumnBefore().run(),
    },
    { tooltip: 'Add column after', icon: <BetweenVerticalEnd size={ICON} />, act: () => run().addColumnAfter().run() },
    { tooltip: 'Delete column', icon: <DeleteColumnIcon size={ICON} />, act: () => run().deleteColumn().run() },
    { tooltip: 'Add row before', icon: <BetweenHorizontalStart size={ICON} />, act: () => run().addRowBefore().run() },
    { tooltip: 'Add row after', icon: <BetweenHorizontalEnd size={ICON} />, act: () => run().addRowAfter().run() },
    { tooltip: 'Delete row', icon: <DeleteRowIcon size={ICON} />, act: () => run().deleteRow().run() },
    {
      tooltip: 'Merge cells',
      icon: <TableCellsMerge size={ICON} />,
      act: () => run().mergeCells().run(),
      disabled: !state.canMerge,
    },
    {
      tooltip: 'Split cell',
      icon: <TableCellsSplit size={ICON} />,
      act: () => run().splitCell().run(),
      disabled: !state.canSplit,
    },
    { tooltip: 'Delete table', icon: <Trash size={ICON} />, act: () => run().deleteTable().run() },
  ];

  return (
    <div className="rich-editor-toolbar" role="toolbar" aria-label="Formatting">
      <div className="rich-editor-group">
        <ToolbarButton tooltip="Undo" disabled={!state.canUndo} onPress={() => run().undo().run()}>
          <Undo2 size={ICON} />
        </ToolbarButton>
        <ToolbarButton tooltip="Redo" disabled={!state.canRedo} onPress={() => run().redo().run()}>
          <Redo2 size={ICON} />
        </ToolbarButton>
      </div>
      <span className="rich-editor-sep" aria-hidden="true" />
      <div className="rich-editor-group">
        <span className="rich-editor-caption" aria-hidden="true">
          H
        </span>
        {([1, 2, 3] as const).map((level) => (
          <ToolbarButton
            key={level}
            tooltip={`Heading ${level}`}
            name={`H${level} Heading ${level}`}
            toggle
            active={state.heading[level - 1]}
            onPress={() => run().toggleHeading({ level }).run()}
          >
            {`H${level}`}
          </ToolbarButton>
        ))}
        <select
          className="rich-editor-size"
          aria-label="Text size"
          value={FONT_SIZES.some((size) => size.value === state.fontSize) ? state.fontSize : ''}
          onChange={(event) => {
            const value = event.target.value;
            if (value) run().setFontSize(value).run();
            else run().unsetFontSize().run();
          }}
        >
          {FONT_SIZES.map((size) => (
            <option key={size.label} value={size.value}>
              {size.label}
            </option>
          ))}
        </select>
      </div>
      <span className="rich-editor-sep" aria-hidden="true" />
      <div className="rich-editor-group">
        <ToolbarButton tooltip="Bold" toggle active={state.bold} onPress={() => run().toggleBold().run()}>
          <BoldIcon size={ICON} />
        </ToolbarButton>
        <ToolbarButton tooltip="Italic" toggle active={state.italic} onPress={() => run().toggleItalic().run()}>
          <Italic size={ICON} />
        </ToolbarButton>
        <ToolbarButton
          tooltip="Underline"
          toggle
          active={state.underline}
          onPress={() => run().toggleUnderline().run()}
        >
          <Underline size={ICON} />
        </ToolbarButton>
        <ToolbarButton tooltip="Strikethrough" toggle active={state.strike} onPress={() => run().toggleStrike().run()}>
          <Strikethrough size={ICON} />
        </ToolbarButton>
        <ToolbarButton
          tooltip="Subscript"
          toggle
          active={state.subscript}
          onPress={() => run().toggleSubscript().run()}
        >
          <Subscript size={ICON} />
        </ToolbarButton>
        <ToolbarButton
          tooltip="Superscript"
          toggle
          active={state.superscript}
          onPress={() => run().toggleSuperscript().run()}
        >
          <Superscript size={ICON} />
        </ToolbarButton>
        <ColourMenu
          tooltip="Text colour"
          icon={<Baseline size={ICON} />}
          current={state.colour}
          colours={TEXT_COLOURS}
          clearLabel="Default colour"
          onPick={(colour) => run().setColor(colour).run()}
          onClear={() => run().unsetColor().run()}
        />
        <ColourMenu
          tooltip="Highlight"
          icon={<Highlighter size={ICON} />}
          current={state.highlight}
          colours={HIGHLIGHTS}
          clearLabel="No highlight"
          onPick={(colour) => run().setHighlight({ color: colour }).run()}
          onClear={() => run().unsetHighlight().run()}
        />
        <ToolbarButton tooltip="Inline code" toggle active={state.code} onPress={() => run().toggleCode().run()}>
          <Code size={ICON} />
        </ToolbarButton>
      </div>
      <span className="rich-editor-sep" aria-hidden="true" />
      <div className="rich-editor-group">
        {alignButtons.map(({ value, tooltip, icon }) => (
          <ToolbarButton
            key={value}
            tooltip={tooltip}
            toggle
            active={state.align[value]}
            onPress={() => run().setTextAlign(value).run()}
          >
            {icon}
          </ToolbarButton>
        ))}
      </div>
      <span className="rich-editor-sep" aria-hidden="true" />
      <div className="rich-editor-group">
        <ToolbarButton
          tooltip="Bullet list"
          toggle
          active={state.bulletList}
          onPress={() => run().toggleBulletList().run()}
        >
          <List size={ICON} />
        </ToolbarButton>
        <ToolbarButton
          tooltip="Numbered list"
          toggle
          active={state.orderedList}
          onPress={() => run().toggleOrderedList().run()}
        >
          <ListOrdered size={ICON} />
        </ToolbarButton>
        <ToolbarButton tooltip="Quote" toggle active={state.blockquote} onPress={() => run().toggleBlockquote().run()}>
          <Quote size={ICON} />
        </ToolbarButton>
        <ToolbarButton
          tooltip="Code block"
          toggle
          active={state.codeBlock}
          onPress={() => run().toggleCodeBlock().run()}
        >
          <SquareCode size={ICON} />
        </ToolbarButton>
        <ToolbarButton tooltip="Divider" onPress={() => run().setHorizontalRule().run()}>
          <Minus size={ICON} />
        </ToolbarButton>
      </div>
      <span className="rich-editor-sep" aria-hidden="true" />
      <div className="rich-editor-group">
        <span className="rich-editor-caption" aria-hidden="true">
          Maths
        </span>
        {MATH_BUTTONS.map(({ glyph, tooltip, tab }) => (
          <ToolbarButton key={tab} tooltip={tooltip} className="rich-editor-glyph" onPress={() => onOpenMath(tab)}>
            {glyph}
          </ToolbarButton>
        ))}
        <ToolbarButton
          tooltip="All maths symbols"
          name="Ω More: all maths symbols"
          className="rich-editor-more"
          onPress={() => onOpenMath('structures')}
        >
          Ω More
        </ToolbarButton>
      </div>
      <span className="rich-editor-sep" aria-hidden="true" />
      <div className="rich-editor-group">
        <ToolbarButton
          tooltip="Insert table"
          onPress={() => run().insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run()}
        >
          <Grid3x3 size={ICON} />
          <span className="rich-editor-btn-label">Insert</span>
        </ToolbarButton>
        {state.inTable &&
          tableButtons.map(({ tooltip, icon, act, disabled }) => (
            <Fragment key={tooltip}>
              <ToolbarButton tooltip={tooltip} disabled={disabled} onPress={act}>
                {icon}
              </ToolbarButton>
            </Fragment>
          ))}
      </div>
    </div>
  );
}

export default EditorToolbar;
