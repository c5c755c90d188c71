// Two saves of one page can cross on the network: the keep-alive sent as the page closes or
// hides goes out while a save may still be on its way, and the page never learns when a
// keep-alive lands. The exam server keeps the later of two saves of one computer by the time used
// each carries; the page counts it in whole seconds of a figure it stores every ten, so two
// requests sent close together often carry the same figure and the server cannot tell them
// apart. A request that carries other answers than one possibly still on its way is therefore
// made to count at least one second more, and an older request can never overwrite it.
import type { SaveExamSessionInput } from '../../query/saveInput';

/** What a request sent carried, as far as its order goes. */
export type SentSave = Pick<SaveExamSessionInput, 'timeUsedSecs' | 'responses'>;

function sameAnswers(a: SentSave['responses'], b: SentSave['responses']): boolean {
  if (a.length !== b.length) return false;
  return a.every((r, i) => r.id === b[i].id && (r.answer ?? null) === (b[i].answer ?? null));
}

/**
 * The seconds `next` must count beyond its own figure to be later than every request in
 * `unsettled` (sent, landing not known) that carries other answers; 0 when it already is.
 */
export function secondsToOvertake(next: SentSave, unsettled: ReadonlyArray<SentSave | null>): number {
  let latest = -Infinity;
  for (const sent of unsettled) {
    if (sent && !sameAnswers(sent.responses, next.responses)) latest = Math.max(latest, sent.timeUsedSecs);
  }
  return latest >= next.timeUsedSecs ? latest - next.timeUsedSecs + 1 : 0;
}
