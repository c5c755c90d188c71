// The server's copy of a handed-in session as far as its result tells it: a session that is no
// longer the student's latest of its paper type (a later attempt came) cannot be read back any
// other way. The result shows each question's answer as marked, unless the school hides the
// student's answers; it always tells whether the question was answered.
import { answerValue, baseOf } from '../../store/responsesMark';
import { isAnswered } from '../exam/logic/isAnswered';
import type { LocalCopy, SavedAnswer, ServerCopy } from '../exam/shuffle';
import type { MarkedAnswer } from './leftAnswersApi';

/** Stands for an answer the result hides that cannot be the one this computer changed from. */
const OTHER_ANSWER = '\u0000answered elsewhere';

/** The server's answer to `id` as this computer knew it when its unsent change was made; undefined: not known. */
function localBase(local: LocalCopy, sessionId: string, id: string): string | null | undefined {
  const mark = local.mark;
  if (mark && mark.sessionId === sessionId && mark.changed.includes(id)) return baseOf(mark, id);
  const kept = local.kept?.find((e) => String(e.id) === id);
  return kept && 'base' in kept ? answerValue(kept.base) : undefined;
}

/**
 * The marked answer to weigh this computer's change against. Shown, it is the server's answer.
 * Hidden, only whether it was answered is known: an answer where this computer changed from none
 * (or none where it changed from one) was given or cleared elsewhere later, and stands; where
 * both are answers, which is newer cannot be told, and the server decides (it takes the change
 * while the paper still takes answers, and keeps it for the invigilator once it does not).
 */
function serverAnswerOf(marked: MarkedAnswer, base: string | null | undefined): string | null {
  const shown = answerValue(marked.studentAnswer);
  const answered = typeof marked.answered === 'boolean' ? marked.answered : isAnswered(shown);
  if (shown !== null) return shown;
  const baseAnswered = isAnswered(base);
  if (base === undefined) return null;
  if (answered) return baseAnswered ? base : OTHER_ANSWER;
  return baseAnswered ? null : base;
}

/**
 * The server's copy to weigh this computer's unsent answers against (see newerHere), the answers
 * it shows, and the questions answered (shown or not). No time used: the result does not
 * carry it, so an answer kept by an earlier build (without a base) stands.
 */
export function markedCopy(
  sessionId: string,
  marked: readonly MarkedAnswer[],
  local: LocalCopy,
): { server: ServerCopy; shown: SavedAnswer[]; answeredIds: string[] } {
  const responses: SavedAnswer[] = [];
  const shown: SavedAnswer[] = [];
  const answeredIds: string[] = [];
  for (const m of marked) {
    if (!m || m.id == null) continue;
    const id = String(m.id);
    const answer = serverAnswerOf(m, localBase(local, sessionId, id));
    responses.push({ id, answer });
    if (answer !== OTHER_ANSWER) shown.push({ id, answer });
    if (m.answered ?? isAnswered(answerValue(m.studentAnswer))) answeredIds.push(id);
  }
  return { server: { sessionId, responses, timeUsedSecs: null }, shown, answeredIds };
}
