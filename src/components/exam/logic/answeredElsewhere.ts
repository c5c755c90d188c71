// An answer changed both here and on another computer since this page last learnt the session's
// answers (the network was lost while the student moved, then came back): the exam server keeps
// the other answer and names it, with how long ago it took it. This page knows how long ago its
// own change was made (on its steady clock, or after a reload by the wall-clock time stored with
// the answer); the later of the two is the student's word. Only durations are compared, so the
// two computers' clocks need not agree.
import { answerValue } from '../../../store/responsesMark';
import type { ResponseEntry, ResponseList, ResponsesMark } from '../../../store/types';
import type { SavedAnswer } from '../shuffle/responseRecords';

/**
 * The answers a refusal names, each with the seconds since the server took the other computer's
 * change (null when it does not know).
 */
export function answersChangedElsewhere(error: unknown): Map<string, number | null> {
  const list = (error as { graphQLErrors?: unknown } | null)?.graphQLErrors;
  const extensions = Array.isArray(list)
    ? (list[0] as { extensions?: Record<string, unknown> | null } | null)?.extensions
    : null;
  const ids = Array.isArray(extensions?.questionIds) ? extensions.questionIds : [];
  const ages = Array.isArray(extensions?.changedSecsAgo) ? extensions.changedSecsAgo : [];
  const named = new Map<string, number | null>();
  ids.forEach((id, i) => {
    const secs = ages[i];
    named.set(String(id), typeof secs === 'number' && Number.isFinite(secs) ? secs : null);
  });
  return named;
}

/** True only when this page's change, `ownSecs` ago, is known to be later than the other, `otherSecs` ago. */
export const ownChangeIsLater = (ownSecs: number | undefined, otherSecs: number | null | undefined): boolean =>
  typeof ownSecs === 'number' && typeof otherSecs === 'number' && ownSecs < otherSecs;

export interface SettledAnswers {
  responses: ResponseList;
  /** This page's answers the server still lacks, and (`base`) the server's answers to them. */
  changed: string[];
  base: Record<string, string | null>;
  /** Questions whose answer changed here gave way to the later one given elsewhere. */
  gaveWay: string[];
}

/**
 * The page's answers once it has the server's (`saved`, as resuming the session gives them):
 * the server's, except this page's own unsaved changes (the mark's `changed`); of those, an
 * answer the server named (`elsewhere`) stays only when this change is known to be the later
 * one (`ownSecsAgo` says how long ago it was made here, undefined when not known). An entry
 * whose answer stays keeps its identity.
 */
export function settleAnswers(
  responses: ResponseList,
  mark: ResponsesMark | null,
  saved: readonly SavedAnswer[],
  elsewhere: ReadonlyMap<string, number | null>,
  ownSecsAgo: (id: string) => number | undefined,
): SettledAnswers {
  const onServer = new Map<string, string | null>();
  for (const e of saved) if (e && e.id != null) onServer.set(String(e.id), answerValue(e.answer));
  const changedHere = new Set(mark?.changed ?? []);
  const changed: string[] = [];
  const base: Record<string, string | null> = {};
  const gaveWay: string[] = [];

  const settle = (e: ResponseEntry): ResponseEntry => {
    const id = String(e.id);
    const own = answerValue(e.answer);
    const server = onServer.has(id) ? (onServer.get(id) as string | null) : undefined;
    // An answer the server lacks is never wiped here (nor is it on the server).
    const keepOwn =
      server === undefined ||
      server === null ||
      (changedHere.has(id) && (!elsewhere.has(id) || ownChangeIsLater(ownSecsAgo(id), elsewhere.get(id))));
    if (keepOwn) {
      if (own !== (server ?? null)) {
        changed.push(id);
        base[id] = server ?? null;
      }
      return e;
    }
    if (changedHere.has(id) && own !== server) gaveWay.push(id);
    return own === server ? e : { ...e, answer: server };
  };
  const settled = responses.map((subject) => (subject ?? []).map((section) => (section ?? []).map(settle)));
  return { responses: settled, changed, base, gaveWay };
}

/** The notice when answers given here gave way to later ones, by their numbers in the paper. */
export const gaveWayNotice = (numbers: number[]) =>
  `${numbers.length === 1 ? 'Question' : 'Questions'} ${numbers.join(', ')} ${numbers.length === 1 ? 'was' : 'were'} answered later on another computer, so ${numbers.length === 1 ? 'that answer is' : 'those answers are'} kept and shown here.`;

/**
 * Of the answers this computer sends to a paper it can no longer resume (`mine`: already found
 * newer than the server's copy as this computer last knew it), those to send again after the
 * server refused the ones it names (`named`) as changed elsewhere since: every one not named,
 * and each named one whose change here is known to be the later (`ownSecsAgo`). A named answer
 * whose time here is not known (kept by an earlier build, or the clock was set back since) keeps
 * the verdict of the copy it was weighed against.
 */
export function laterThanRefused<T>(
  mine: ReadonlyMap<string, T>,
  named: ReadonlyMap<string, number | null>,
  ownSecsAgo: (id: string) => number | undefined,
): Map<string, T> {
  const later = new Map<string, T>();
  for (const [id, answer] of mine) {
    const own = named.has(id) ? ownSecsAgo(id) : undefined;
    if (!named.has(id) || own === undefined || ownChangeIsLater(own, named.get(id))) later.set(id, answer);
  }
  return later;
}
