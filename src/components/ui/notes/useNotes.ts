import { useCallback, useEffect, useRef, useState } from 'react';
import { STORAGE_KEYS } from '../../../store/storageKeys';
import { onSpareDropped } from '../../../store/storageRoom';
import { readToolValue, writeToolValue } from '../toolWindow/toolStorage';

/**
 * The notes, kept by the dock so that they outlive the pad's editor, and stored on every change.
 * `kept` is false while the stored copy is behind: a write was refused (storage full) or the
 * copy was dropped to make room for the answers. The next write that fits makes it true again.
 */
export function useNotes() {
  const [notes, setNotes] = useState(() => readToolValue(STORAGE_KEYS.studentNotes) ?? '');
  const [kept, setKept] = useState(true);
  const latest = useRef(notes);

  useEffect(() => {
    setKept(writeToolValue(STORAGE_KEYS.studentNotes, latest.current));
    return onSpareDropped((key) => {
      if (key === STORAGE_KEYS.studentNotes) setKept(false);
    });
  }, []);

  const change = useCallback((html: string) => {
    latest.current = html;
    setNotes(html);
    setKept(writeToolValue(STORAGE_KEYS.studentNotes, html));
  }, []);

  return { notes, kept, change };
}

export type NotesHandle = ReturnType<typeof useNotes>;
