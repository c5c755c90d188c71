// When the paper is closed: the one rule the exam screen and every hook of it read, whether they
// draw (covers, the inert paper, the floating tools) or act at the moment an event arrives (an
// answer, a move on after an answer, a save).
import type { RootState } from '../../../store/Store';
import { selectExam, selectPaused, selectStatus, selectTimeIsUp } from '../../../store/selectors';
import { deriveExamSettings } from './settings';

/** The layers that cover the paper, named by what shows. */
export type CoverKind = 'pause' | 'status' | 'timeUp' | 'handIn';

/** What the decision is made from: the store's facts and the screen's own two. */
export interface PaperFacts {
  /** The invigilator paused the session. */
  paused: boolean;
  /** The status dialog is up (a warning, a refused hand-in, a hand-in retry). */
  statusUp: boolean;
  /** No time is left in the store. */
  timeIsUp: boolean;
  /** The paper is handed in by itself when its time is up. */
  autoSubmitAtEnd: boolean;
  /** A hand-in is on its way. */
  handingIn: boolean;
  /** The server refused a save because the session's time is up. */
  refusedForTime: boolean;
}

export interface PaperClosed {
  /** The cover on top, in the page's layer order: pause, status dialog, time's up, hand-in. */
  cover: CoverKind | null;
  /** The time is up and the paper waits for the student to hand it in (the time's-up cover). */
  timeUpWaiting: boolean;
  /** No answer may change and the paper is drawn inert: a cover is up or the time is up. */
  locked: boolean;
  /** No save is sent: paused (the server refuses them), or refused for time while none is left. */
  savesHeld: boolean;
  /**
   * The calculator and the notes pad are put away: whenever the paper is locked, with a cover on
   * top or none (time up with the automatic hand-in's failure dialog dismissed), since their
   * floating windows lie outside the inert paper.
   */
  toolsAway: boolean;
}

/** Saves wait: paused (the server refuses them), or refused for time while none is left. */
export const savesHeld = (facts: Pick<PaperFacts, 'paused' | 'timeIsUp' | 'refusedForTime'>): boolean =>
  facts.paused || (facts.refusedForTime && facts.timeIsUp);

export function paperClosed(facts: PaperFacts): PaperClosed {
  const timeUpWaiting = facts.timeIsUp && !facts.autoSubmitAtEnd;
  let cover: CoverKind | null = null;
  if (facts.paused) cover = 'pause';
  else if (facts.statusUp) cover = 'status';
  else if (timeUpWaiting) cover = 'timeUp';
  else if (facts.handingIn) cover = 'handIn';
  const locked = cover !== null || facts.timeIsUp;
  return { cover, timeUpWaiting, locked, savesHeld: savesHeld(facts), toolsAway: locked };
}

/** The store's part of the facts. */
export const storeFacts = (state: RootState): Omit<PaperFacts, 'handingIn' | 'refusedForTime'> => ({
  paused: selectPaused(state),
  statusUp: Boolean(selectStatus(state).notify),
  timeIsUp: selectTimeIsUp(state),
  autoSubmitAtEnd: deriveExamSettings(selectExam(state)).autoSubmitAtEnd,
});

/** The decision now, for a handler or a timer: the store as it is and the screen's own facts. */
export const paperClosedNow = (state: RootState, own: Pick<PaperFacts, 'handingIn' | 'refusedForTime'>) =>
  paperClosed({ ...storeFacts(state), ...own });
