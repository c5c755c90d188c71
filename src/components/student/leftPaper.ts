// The steps that take one paper's answers left unsent on this computer to the server once the
// paper is no longer open there (the invigilator or the closing sweep handed it in meanwhile, or a
// later attempt came): the same for the paper stored on this computer and for answers kept aside
// for another session. Save and hand-in name the session itself, so a session that is no longer
// the student's latest of its paper type is sent to all the same.
import type { SaveExamSessionInput } from '../query/saveInput';
import type { SubmitInput } from '../exam/logic/payload';
import { SAVE_REFUSED, lateAnswersNotice } from '../exam/logic/saveRefusal';
import { newerHere, type SavedAnswer } from '../exam/shuffle';
import { refusalQuestionIds, refusalReason } from '../query/failure';
import type { LeftAnswersApi, SessionNow } from './leftAnswersApi';
import { sendLaterAnswers } from './leftChangedElsewhere';
import { leftSessionState, type LeftSession } from './leftSessionState';

/** Told when the answers reached a paper the invigilator had handed in, and it was marked again with them. */
export const LEFT_ANSWERS_COUNTED =
  'Your paper was handed in while this computer was closed. The answers you gave on this computer that had not reached the exam server have now been added to it.';

/**
 * What came of it: `none` (nothing to send), `open` (the paper is still open: its resume takes
 * them), `stale` (another computer answered those questions later), `counted`, `late` (refused,
 * kept for the invigilator, the student told), `failed` (try again at the next sign-in),
 * `unknown` (the server tells nothing of the session: kept, and asked again at the next sign-in)
 * or `expired` (so kept for too long: removed, the student told).
 */
export type LeftAnswersOutcome = 'none' | 'open' | 'stale' | 'counted' | 'late' | 'failed' | 'unknown' | 'expired';

/** The save and the hand-in carrying the server's answers with this computer's newer ones on top. */
export interface LeftPaperInputs {
  save: SaveExamSessionInput;
  handIn: SubmitInput;
  /** A question's number in the paper as the student saw it, for the notice of late answers. */
  numberOf: (questionId: string) => number | undefined;
}

/** One paper's answers left unsent here. */
export interface LeftPaper extends LeftSession {
  inputs: (session: SessionNow, newer: Map<string, SavedAnswer>) => LeftPaperInputs;
  /** They reached the server, were refused and reported, or were overtaken: this computer lets them go. */
  settle: () => void;
  /**
   * The server tells nothing of the session: answers kept too long are let go, and what the
   * student is told of it comes back; null while they are still kept.
   */
  unknown?: () => LeftNotice | null;
}

/** A notice for the student: what was counted, or which answers were not. */
export interface LeftNotice {
  kind: 'success' | 'error';
  text: string;
}

export async function sendLeftPaper(
  paper: LeftPaper,
  api: LeftAnswersApi,
  tell: (notice: LeftNotice) => void,
): Promise<LeftAnswersOutcome> {
  const state = await leftSessionState(paper, api);
  if (state.kind === 'failed' || state.kind === 'open') return state.kind;
  if (state.kind === 'unknown') {
    const notice = paper.unknown?.() ?? null;
    if (!notice) return 'unknown';
    tell(notice);
    return 'expired';
  }
  const { session, server } = state;
  const newer = newerHere(server, paper.local);
  if (newer.size === 0) {
    paper.settle();
    return 'stale';
  }
  const { save, numberOf, ...first } = paper.inputs(session, newer);
  let { handIn } = first;
  try {
    await api.saveAnswers(save);
  } catch (error) {
    const reason = refusalReason(error);
    if (reason === SAVE_REFUSED.changedElsewhere) {
      // Some were changed by another sign-in since: only those known to be later go again.
      const later = await sendLaterAnswers(paper, api, session, newer, error);
      if (later === 'failed') return 'failed';
      if (later === 'stale') {
        paper.settle();
        return 'stale';
      }
      handIn = later.handIn;
    } else {
      if (reason !== SAVE_REFUSED.handedIn && reason !== SAVE_REFUSED.timeUp) return 'failed';
      const numbers = refusalQuestionIds(error, 'lateQuestionIds')
        .map((id) => numberOf(String(id)))
        .filter((n): n is number => typeof n === 'number')
        .sort((a, b) => a - b);
      if (numbers.length > 0) tell({ kind: 'error', text: lateAnswersNotice([...new Set(numbers)]) });
      paper.settle();
      return 'late';
    }
  }
  // Taken: the paper is marked again from the answers it now holds.
  try {
    await api.handIn(handIn);
  } catch {
    return 'failed';
  }
  paper.settle();
  tell({ kind: 'success', text: LEFT_ANSWERS_COUNTED });
  return 'counted';
}
