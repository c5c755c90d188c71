import { describe, expect, it } from 'vitest';
import { renderHook } from '@testing-library/react';
import { makeStore } from './Store';
import { logout, setStudent } from './StudentStore';
import { STORAGE_KEYS } from './storageKeys';
import { SCRATCH_KEYS } from './scratchOwner';
import { loadCalcState } from '../components/ui/calculator/calcStorage';
import { useNotes } from '../components/ui/notes/useNotes';

const ADA = { id: 'stu-ada', firstName: 'ada' };
const TUNDE = { id: 'stu-tunde', firstName: 'tunde' };

/** What the calculator and the notes pad would open with now. */
function toolsShow() {
  const notes = renderHook(() => useNotes());
  const shown = { notes: notes.result.current.notes, memory: loadCalcState().memory };
  notes.unmount();
  return shown;
}

function scribble(notes: string, memory: string) {
  localStorage.setItem(STORAGE_KEYS.studentNotes, notes);
  localStorage.setItem(STORAGE_KEYS.calcMemory, memory);
  localStorage.setItem(STORAGE_KEYS.calcExpr, '2+2');
  localStorage.setItem(STORAGE_KEYS.calcResult, '4');
  localStorage.setItem(STORAGE_KEYS.calcAngleMode, 'rad');
}

describe("one student's calculator and notes", () => {
  it('are never shown to another student who signs in on this computer, even without a sign-out between', () => {
    const store = makeStore();
    store.dispatch(setStudent(ADA));
    scribble('<p>ada: x = 4</p>', '42');
    localStorage.setItem(STORAGE_KEYS.calcLayout, JSON.stringify({ x: 10, y: 10, width: 300, height: 500 }));

    // The next student signs in without ada having signed out (a closed window, a crash).
    makeStore().dispatch(setStudent(TUNDE));
    for (const key of SCRATCH_KEYS) expect(localStorage.getItem(key)).toBeNull();
    expect(toolsShow()).toEqual({ notes: '', memory: 0 });
    // The window's place is nobody's work: it stays.
    expect(localStorage.getItem(STORAGE_KEYS.calcLayout)).not.toBeNull();
  });

  it.each([
    ['signs in again', (store: ReturnType<typeof makeStore>) => store.dispatch(setStudent(ADA))],
    ['starts the app again', () => makeStore()],
    [
      'has the record refreshed (the guide seen)',
      (store: ReturnType<typeof makeStore>) => store.dispatch(setStudent({ ...ADA, hasSeenExamGuide: true })),
    ],
  ])('stay for the same student who %s', (_label, again) => {
    const store = makeStore();
    store.dispatch(setStudent(ADA));
    scribble('<p>ada: x = 4</p>', '42');
    again(store);
    expect(toolsShow()).toEqual({ notes: '<p>ada: x = 4</p>', memory: 42 });
  });

  it('stored by a student nobody knows the owner of (before this computer marked owners) go at the next sign-in', () => {
    scribble('<p>whose?</p>', '7');
    makeStore().dispatch(setStudent(TUNDE));
    expect(toolsShow()).toEqual({ notes: '', memory: 0 });
  });

  // Storage left by a build that marked no owner: the notes are of the student stored as signed in.
  it.each<[string, () => void, { notes: string; memory: number }]>([
    [
      'the same student signs in',
      () => makeStore().dispatch(setStudent(ADA)),
      { notes: '<p>ada: x = 4</p>', memory: 42 },
    ],
    ['another student signs in', () => makeStore().dispatch(setStudent(TUNDE)), { notes: '', memory: 0 }],
    [
      'the same student, then another',
      () => {
        makeStore().dispatch(setStudent(ADA));
        makeStore().dispatch(setStudent(TUNDE));
      },
      { notes: '', memory: 0 },
    ],
    [
      'another student, then the first again',
      () => {
        makeStore().dispatch(setStudent(TUNDE));
        makeStore().dispatch(setStudent(ADA));
      },
      { notes: '', memory: 0 },
    ],
    ['the app starts again, the same student signed in', () => makeStore(), { notes: '<p>ada: x = 4</p>', memory: 42 }],
  ])('stored before owners were marked, with ada signed in: when %s', (_label, then, shown) => {
    localStorage.setItem(STORAGE_KEYS.student, JSON.stringify(ADA));
    scribble('<p>ada: x = 4</p>', '42');
    then();
    expect(toolsShow()).toEqual(shown);
  });

  it('go with a sign-out, as everything of the student does', () => {
    const store = makeStore();
    store.dispatch(setStudent(ADA));
    scribble('<p>ada</p>', '1');
    store.dispatch(logout());
    store.dispatch(setStudent(ADA));
    expect(toolsShow()).toEqual({ notes: '', memory: 0 });
  });
});
