// The answers given since the answer list was last written whole. A long paper's list is a few
// hundred KB of text: written whole at every answer, in the click's own task, it held up the frame
// that shows the answer (WebKit's storage process also reads the old text back at every write).
// So an answer is stored at once in this short list beside the whole one, and the whole list is
// written again once the frame that shows the answer is out (answerListWrite.ts), this short list
// then removed. Read together, the two hold every answer given: a reload or a crash in between
// loses nothing.
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import { STORAGE_KEYS } from './storageKeys';
import type { RecentAnswer, ResponseList } from './types';

const isPlace = (n: unknown) => Number.isInteger(n) && (n as number) >= 0;

const isRecentAnswer = (item: unknown): item is RecentAnswer =>
  Array.isArray(item) &&
  item.length === 4 &&
  isPlace(item[0]) &&
  isPlace(item[1]) &&
  isPlace(item[2]) &&
  Boolean(item[3]) &&
  typeof item[3] === 'object';

/** The recent answers as stored; none when there are none or they are damaged. */
export function readRecentAnswers(): RecentAnswer[] {
  const stored = safeParseLocalStorage<unknown>(STORAGE_KEYS.recentAnswers, []);
  return Array.isArray(stored) ? stored.filter(isRecentAnswer) : [];
}

/** The stored recent answers with `answer` added (in place of an older one at its place), as text. */
export function recentAnswersWith(answer: RecentAnswer): string {
  const [s, c, q] = answer;
  const others = readRecentAnswers().filter(([ks, kc, kq]) => ks !== s || kc !== c || kq !== q);
  return JSON.stringify([...others, answer]);
}

/**
 * The list with each recent answer in its place, where that place still holds the same question
 * (a list put in place since, for another paper, keeps its own). The list given is not changed.
 */
export function withRecentAnswers(list: ResponseList, recent: readonly RecentAnswer[]): ResponseList {
  if (!Array.isArray(list)) return list;
  let out = list;
  for (const [s, c, q, entry] of recent) {
    const slot = out[s]?.[c]?.[q];
    if (!slot || typeof slot !== 'object' || String(slot.id) !== String(entry.id)) continue;
    out = out.map((subject, si) =>
      si !== s
        ? subject
        : subject.map((section, ci) => (ci !== c ? section : section.map((e, qi) => (qi !== q ? e : entry)))),
    );
  }
  return out;
}

/** Whether `list` holds every recent answer, in its place, as it was given. */
export function holdsRecentAnswers(list: ResponseList, recent: readonly RecentAnswer[]): boolean {
  return recent.every(([s, c, q, entry]) => JSON.stringify(list?.[s]?.[c]?.[q]) === JSON.stringify(entry));
}
