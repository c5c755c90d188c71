import { NotebookPen } from 'lucide-react';
import ToolWindow from '../toolWindow/ToolWindow';
import type { ToolLayoutHandle } from '../toolWindow/useToolLayout';
import TextEditor from '../inputs/richEditor/TextEditor';
import { NOTES_MINIMUM } from './notesLayout';
import type { NotesHandle } from './useNotes';
import '../../styles/ui/notes/Notes.css';

export interface DraggableScientificNotesProps {
  open: boolean;
  onClose: () => void;
  place: ToolLayoutHandle;
  notes: NotesHandle;
}

// Resized from the right, the bottom and the corners; never from the top or left edge.
const RESIZE_FROM = {
  top: false,
  right: true,
  bottom: true,
  left: false,
  topRight: true,
  bottomRight: true,
  bottomLeft: true,
  topLeft: true,
};

/** Puts the caret in the editor once it is drawn (the editor appears a moment after the window). */
function focusEditor(window: HTMLElement, triesLeft = 10) {
  const editable = window.querySelector<HTMLElement>('[contenteditable="true"]');
  if (editable) editable.focus({ preventScroll: true });
  else if (triesLeft > 0) requestAnimationFrame(() => focusEditor(window, triesLeft - 1));
  else window.focus({ preventScroll: true });
}

/** The notes pad's floating window: the full answer editor, its content stored on every change. */
export function DraggableScientificNotes({ open, onClose, place, notes }: DraggableScientificNotesProps) {
  return (
    <ToolWindow
      open={open}
      onClose={onClose}
      title="Notes"
      icon={<NotebookPen />}
      place={place}
      minimum={NOTES_MINIMUM}
      resizeFrom={RESIZE_FROM}
      className="notes-window"
      onShown={(element) => focusEditor(element)}
    >
      {notes.kept ? null : (
        <p className="notes-not-kept" role="alert">
          These notes could not be kept: this computer&apos;s storage is full, so they may be lost if the page reloads.
          Your answers are still being kept.
        </p>
      )}
      <div className="notes-body">
        <TextEditor value={notes.notes} onChange={notes.change} />
      </div>
    </ToolWindow>
  );
}

export default DraggableScientificNotes;
