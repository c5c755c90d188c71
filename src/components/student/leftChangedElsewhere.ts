// A paper the server closed while this computer was away, whose unsent answers the server partly
// refused: another sign-in changed some of them since this one last knew the server's answers
// (another computer, or this one before the student signed in again). The paper cannot be
// resumed, so this computer weighs each named answer by how long ago it changed here against how
// long ago the server took the other change, and sends again only those known to be later.
import { changeAgeSecs } from '../../store/responsesMark';
import { answersChangedElsewhere, laterThanRefused } from '../exam/logic/answeredElsewhere';
import { changedAtHere, type SavedAnswer } from '../exam/shuffle';
import type { LeftPaper, LeftPaperInputs } from './leftPaper';
import type { LeftAnswersApi, SessionNow } from './leftAnswersApi';

/**
 * After the refusal (`refusal`) of some of `newer`: the inputs of what now stands to be handed in
 * (every other answer was saved with the refused save), `stale` when nothing of this computer's
 * was taken, or `failed` when the answers sent again did not reach the server.
 */
export async function sendLaterAnswers(
  paper: LeftPaper,
  api: LeftAnswersApi,
  session: SessionNow,
  newer: Map<string, SavedAnswer>,
  refusal: unknown,
): Promise<LeftPaperInputs | 'stale' | 'failed'> {
  const named = answersChangedElsewhere(refusal);
  const now = Date.now();
  const later = laterThanRefused(newer, named, (id) =>
    changeAgeSecs(changedAtHere(paper.local, paper.sessionId, id), now),
  );
  if (later.size === 0) return 'stale';
  const inputs = paper.inputs(session, later);
  if ([...named.keys()].some((id) => later.has(id))) {
    try {
      await api.saveAnswers(inputs.save);
    } catch {
      return 'failed';
    }
  }
  return inputs;
}
