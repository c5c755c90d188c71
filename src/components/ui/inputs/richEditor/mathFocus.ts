import { useLayoutEffect, useRef, type KeyboardEvent, type RefObject, type SyntheticEvent } from 'react';

/** Where the palette writes: the formula box, a matrix cell, or an extra column of the truth table. */
export type Target =
  { kind: 'formula' } | { kind: 'cell'; row: number; column: number } | { kind: 'extra'; index: number };

export const FORMULA: Target = { kind: 'formula' };
export const FORMULA_KEY = 'formula';
export const cellKey = (row: number, column: number) => `cell:${row}:${column}`;
export const extraKey = (index: number) => `extra:${index}`;

export interface Selection {
  start: number;
  end: number;
}

export interface MathFocus {
  formulaRef: RefObject<HTMLTextAreaElement>;
  /** Keeps a builder box by its key while it is shown. */
  register: (key: string, element: HTMLInputElement | null) => void;
  /** Notes where the selection of a box is, for when the box has gone or lost the focus. */
  remember: (key: string, event: SyntheticEvent<HTMLInputElement | HTMLTextAreaElement>) => void;
  /** The selection of a box: its own while shown, else the last one noted, else the end of its text. */
  selectionOf: (key: string, text: string) => Selection;
  /** After the next render, the box gets the focus with its caret here. */
  placeCaret: (key: string, caret: number) => void;
}

/**
 * The maths dialog's focus: the formula box has it on opening (a formula taken from the selection
 * selected, so a wrapping button wraps it; otherwise the caret at the end), and after a palette
 * press the box that received the text gets it back with the caret after the text.
 */
export function useMathFocus(openedFromSelection: boolean): MathFocus {
  const formulaRef = useRef<HTMLTextAreaElement>(null);
  const boxes = useRef(new Map<string, HTMLInputElement>());
  const lastSelection = useRef(new Map<string, Selection>());
  const pendingCaret = useRef<{ key: string; caret: number } | null>(null);
  // Fixed at opening.
  const fromSelection = useRef(openedFromSelection);

  useLayoutEffect(() => {
    const box = formulaRef.current;
    if (!box) return;
    box.focus();
    const length = box.value.length;
    box.setSelectionRange(fromSelection.current ? 0 : length, length);
  }, []);

  useLayoutEffect(() => {
    const pending = pendingCaret.current;
    if (!pending) return;
    pendingCaret.current = null;
    const element = pending.key === FORMULA_KEY ? formulaRef.current : boxes.current.get(pending.key);
    if (element && element.isConnected) {
      element.focus();
      element.setSelectionRange(pending.caret, pending.caret);
    }
    lastSelection.current.set(pending.key, { start: pending.caret, end: pending.caret });
  });

  return {
    formulaRef,
    register: (key, element) => {
      if (element) boxes.current.set(key, element);
      else boxes.current.delete(key);
    },
    remember: (key, event) => {
      const element = event.currentTarget;
      lastSelection.current.set(key, {
        start: element.selectionStart ?? element.value.length,
        end: element.selectionEnd ?? element.value.length,
      });
    },
    selectionOf: (key, text) => {
      const element = key === FORMULA_KEY ? formulaRef.current : boxes.current.get(key);
      if (element && element.isConnected) {
        return { start: element.selectionStart ?? text.length, end: element.selectionEnd ?? text.length };
      }
      return lastSelection.current.get(key) ?? { start: text.length, end: text.length };
    },
    placeCaret: (key, caret) => {
      pendingCaret.current = { key, caret };
    },
  };
}

/** Tab stays inside the dialog while it is open: from the last control to the first and back. */
export function keepTabInside(event: KeyboardEvent<HTMLElement>) {
  const focusable = Array.from(
    event.currentTarget.querySelectorAll<HTMLElement>(
      'button:not(:disabled), input, textarea, [tabindex]:not([tabindex="-1"])',
    ),
  );
  if (focusable.length === 0) return;
  const first = focusable[0];
  const last = focusable[focusable.length - 1];
  if (event.shiftKey && document.activeElement === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
}
