import { useEffect, useRef, type RefObject } from 'react';
import { useAppSelector } from '../../../store/hooks';
import { selectPaperLocked, selectPaused, selectStatus } from '../../../store/selectors';
import { focusInto, makeOthersInert } from '../../portal/modalLayer';
import { layerRoot } from '../../portal/layerRoot';

/** The layers that cover the paper, named by what shows. */
export type CoverKind = 'signIn' | 'pause' | 'status' | 'timeUp' | 'handIn';

/**
 * The cover on top, in the page's layer order: the sign-in prompt, pause overlay, status dialog,
 * time's-up overlay, hand-in.
 */
export function topCover(up: {
  signingIn?: boolean;
  paused: boolean;
  statusUp: boolean;
  timeUpWaiting: boolean;
  submitting: boolean;
}): CoverKind | null {
  if (up.signingIn) return 'signIn';
  if (up.paused) return 'pause';
  if (up.statusUp) return 'status';
  if (up.timeUpWaiting) return 'timeUp';
  if (up.submitting) return 'handIn';
  return null;
}

// The element of each cover that takes the focus. The hand-in's cover is the notice layer's
// "working" card, which the layer group draws outside the screen.
const COVER_CARD: Record<CoverKind, string> = {
  signIn: '.sign-in-again-card',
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
 * The covers of the exam screen. While one is up, or the paper's time has run out, the paper is
 * locked: the screen draws it inert and refuses answer changes. The cover on top is modal:
 * everything outside it is inert and it takes the focus; when the last cover lifts, the focus
 * goes back to where it last was in the paper.
 */
export function useCovers(
  args: { submitting: boolean; timeUpWaiting: boolean; signingIn?: boolean },
  paperRef: RefObject<HTMLElement>,
  ownCoversRef: RefObject<HTMLElement>,
) {
  const paused = useAppSelector(selectPaused);
  const statusUp = useAppSelector(selectStatus).notify;
  const locked = useAppSelector(selectPaperLocked) || args.submitting || Boolean(args.signingIn);
  const top = topCover({
    signingIn: args.signingIn,
    paused,
    statusUp,
    timeUpWaiting: args.timeUpWaiting,
    submitting: args.submitting,
  });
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

  return { top, locked };
}
