import { Suspense } from 'react';
import { NotebookPen } from 'lucide-react';
import { STORAGE_KEYS } from '../../../store/storageKeys';
import { ToolDockButton } from '../toolWindow/ToolDockButton';
import { lazyTool } from '../toolWindow/lazyTool';
import { useToolDock } from '../toolWindow/useToolDock';
import { useToolLayout } from '../toolWindow/useToolLayout';
import { NOTES_MINIMUM, notesDefaultLayout } from './notesLayout';
import { useNotes } from './useNotes';

const DraggableScientificNotes = lazyTool(() => import('./DraggableScientificNotes'), 'notes pad');

const LAYOUT = { key: STORAGE_KEYS.noteLayout, fallback: notesDefaultLayout, minimum: NOTES_MINIMUM };

interface NotesProps {
  /** Something covers the paper (a pause, time up, the hand-in): the pad steps aside until it goes. */
  covered?: boolean;
}

/** The notes pad's dock button and, once opened, its window. */
export function Notes({ covered = false }: NotesProps) {
  const dock = useToolDock();
  const place = useToolLayout(LAYOUT);
  const notes = useNotes();
  return (
    <>
      <ToolDockButton
        ref={dock.button}
        open={dock.open}
        icon={<NotebookPen />}
        label={dock.open ? 'Close Notes' : 'Open Notes'}
        onClick={dock.toggle}
      />
      {dock.wanted ? (
        <Suspense fallback={null}>
          <DraggableScientificNotes
            open={dock.open && !covered}
            onClose={dock.closeFromWindow}
            place={place}
            notes={notes}
          />
        </Suspense>
      ) : null}
    </>
  );
}

export default Notes;
