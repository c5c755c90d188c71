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
    // Notes read back are stored again, to learn whether they are kept; no notes and none
    // stored leave storage as it is (a practice paper or a tutorial changes nothing there).
    if (latest.current || readToolValue(STORAGE_KEYS.studentNotes) !== null) {
      setKept(writeToolValue(STORAGE_KEYS.studentNotes, latest.current));
    }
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
