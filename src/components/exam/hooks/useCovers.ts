import { useEffect, useRef, type RefObject } from 'react';
import { focusInto, makeOthersInert } from '../../portal/modalLayer';
import { layerRoot } from '../../portal/layerRoot';
import type { CoverKind, PaperClosed } from '../logic/paperClosed';

// The element of each cover that takes the focus. The hand-in's cover is the notice layer's
// "working" card, which the layer group draws outside the screen.
const COVER_CARD: Record<CoverKind, string> = {
  pause: '.pause-overlay-card',
  status: '.message-card',
  timeUp: '.time-up-overlay-card',
  handIn: '.notification-loading',
};

function coverCard(kind: CoverKind, ownCovers: HTMLElement | null): HTMLElement | null {
  const where = kind === 'handIn' ? layerRoot('notification') : ownCovers;
  return where?.querySelector<HTMLElement>(COVER_CARD[kind]) ?? null;
}

/**
 * The covers of the exam screen (which is up, and whether the paper is locked, is decided by
 * paperClosed). The cover on top is modal: everything outside it is inert and it takes the
 * focus; when the paper is no longer locked, the focus goes back to where it last was in it.
 */
export function useCovers(
  closed: Pick<PaperClosed, 'cover' | 'locked'>,
  paperRef: RefObject<HTMLElement>,
  ownCoversRef: RefObject<HTMLElement>,
) {
  const { cover: top, locked } = closed;
  const lastPaperFocus = useRef<HTMLElement | null>(null);

  // Where the student was in the paper, for the return.
  useEffect(() => {
    const paper = paperRef.current;
    if (!paper) return undefined;
    const remember = (event: FocusEvent) => {
      if (event.target instanceof HTMLElement) lastPaperFocus.current = event.target;
    };
    paper.addEventListener('focusin', remember);
    return () => paper.removeEventListener('focusin', remember);
  }, [paperRef]);

  // After every drawing, since a cover's card may appear a drawing after its state (the pause
  // overlay fades in from its own state) or be replaced.
  const applied = useRef<{ card: HTMLElement; undo: () => void } | null>(null);
  useEffect(() => {
    const card = top ? coverCard(top, ownCoversRef.current) : null;
    if (applied.current?.card === card) return;
    applied.current?.undo();
    applied.current = null;
    if (!card) return;
    applied.current = { card, undo: makeOthersInert(card) };
    if (!card.contains(document.activeElement)) focusInto(card);
  });
  useEffect(
    () => () => {
      applied.current?.undo();
      applied.current = null;
    },
    [],
  );

  useEffect(() => {
    if (locked) return;
    const back = lastPaperFocus.current;
    if (back?.isConnected && paperRef.current?.contains(back) && document.activeElement !== back) back.focus();
  }, [locked, paperRef]);
}
