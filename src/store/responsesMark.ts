// The mark kept beside the stored responses (see ResponsesMark): read safely at store creation,
// and the session's time used on the server's scale, which both copies of the answers carry.
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import { STORAGE_KEYS } from './storageKeys';
import type { ExamRecord, ResponsesMark } from './types';

const secs = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/**
 * The session's whole time used now: the server's figure when the record's time was set, plus
 * what this computer has counted down since. The same sum the server makes of a save.
 */
export function sessionTimeUsed(exam: ExamRecord | null | undefined, time: number | undefined): number {
  return Math.max(0, secs(exam?.timeUsedSecs) + secs(exam?.initialTime) - secs(time));
}

/**
 * The mark of responses held with this exam record and time left, with the questions changed
 * and unsaved (and their bases and change times while there are any).
 */
export function markOf(
  exam: ExamRecord | null | undefined,
  time: number | undefined,
  { changed, base, changedAt }: Pick<ResponsesMark, 'changed' | 'base' | 'changedAt'>,
): ResponsesMark {
  return {
    sessionId: exam?.sessionId ? String(exam.sessionId) : null,
    timeUsedSecs: sessionTimeUsed(exam, time),
    changed,
    ...(changed.length > 0 && base ? { base } : {}),
    ...(changed.length > 0 && changedAt && Object.keys(changedAt).length > 0 ? { changedAt } : {}),
  };
}

function isMark(value: unknown): value is ResponsesMark {
  if (!value || typeof value !== 'object') return false;
  const mark = value as Record<string, unknown>;
  return (
    (typeof mark.sessionId === 'string' || mark.sessionId === null) &&
    typeof mark.timeUsedSecs === 'number' &&
    Number.isFinite(mark.timeUsedSecs) &&
    Array.isArray(mark.changed) &&
    mark.changed.every((id) => typeof id === 'string')
  );
}

/** An answer as both copies hold it: a text, or null for none. */
export const answerValue = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** The mark's bases that can be read (a text or null per question id), or none. */
function readableBase(value: unknown): Record<string, string | null> | undefined {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return undefined;
  const base: Record<string, string | null> = {};
  for (const [id, answer] of Object.entries(value))
    if (typeof answer === 'string' || answer === null) base[id] = answer;
  return base;
}

/** The mark's change times that can be read (a finite number per question id), or none. */
function readableTimes(value: unknown): Record<string, number> | undefined {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return undefined;
  const times: Record<string, number> = {};
  for (const [id, at] of Object.entries(value)) if (typeof at === 'number' && Number.isFinite(at)) times[id] = at;
  return times;
}

/** The stored mark, or null when there is none or it is not one. */
export function readResponsesMark(): ResponsesMark | null {
  const stored = safeParseLocalStorage<unknown>(STORAGE_KEYS.responsesMark, null);
  if (!isMark(stored)) return null;
  const { base, changedAt, ...mark } = stored;
  const readable = readableBase(base);
  const times = readableTimes(changedAt);
  return { ...mark, ...(readable ? { base: readable } : {}), ...(times ? { changedAt: times } : {}) };
}

/**
 * How many seconds ago a change made at `changedAt` (milliseconds on the wall clock) was, at
 * `now`; undefined when it is not known, or when the clock now reads earlier than it did then
 * (it was set back): a change is never taken to be more recent than it is known to be.
 */
export function changeAgeSecs(changedAt: number | undefined, now: number): number | undefined {
  if (typeof changedAt !== 'number' || !Number.isFinite(changedAt) || !(now >= changedAt)) return undefined;
  return (now - changedAt) / 1000;
}

/** When the answer to `id` last changed here (wall-clock milliseconds), when the mark knows it. */
export function changedAtOf(mark: ResponsesMark | null | undefined, id: string): number | undefined {
  const times = mark?.changedAt;
  return times && Object.prototype.hasOwnProperty.call(times, id) ? times[id] : undefined;
}

/** The change times of `ids` alone, or none when the mark knows none of them. */
export function changeTimesOf(
  mark: ResponsesMark | null | undefined,
  ids: readonly string[],
): Record<string, number> | undefined {
  const times: Record<string, number> = {};
  for (const id of ids) {
    const at = changedAtOf(mark, id);
    if (at !== undefined) times[id] = at;
  }
  return Object.keys(times).length > 0 ? times : undefined;
}

/** The server's answer to `id` as the mark knows it (see ResponsesMark.base); undefined: not known. */
export function baseOf(mark: ResponsesMark | null | undefined, id: string): string | null | undefined {
  const base = mark?.base;
  return base && Object.prototype.hasOwnProperty.call(base, id) ? base[id] : undefined;
}

/**
 * The changed list, bases and change times once the answer to `id` changes at `at` (wall-clock
 * milliseconds): a question not changed before takes as its base the answer it had until now
 * (the server's, as far as this computer knows). A mark of another session starts afresh.
 */
export function markChange(
  before: ResponsesMark | null,
  sessionId: string | null,
  id: string,
  answerBefore: string | null,
  at: number,
): Pick<ResponsesMark, 'changed' | 'base' | 'changedAt'> {
  const same = before !== null && before.sessionId === sessionId;
  const changedAt = { ...(same ? before.changedAt : undefined), [id]: at };
  if (same && before.changed.includes(id)) return { changed: before.changed, base: before.base, changedAt };
  const changed = same ? [...before.changed, id] : [id];
  return { changed, base: { ...(same ? before.base : undefined), [id]: answerBefore }, changedAt };
}

/**
 * The changed list and bases after a save the server took: what it carried (`sent`) is the
 * server's answer now; a question changed again meanwhile (`stillChanged`) keeps that as its base.
 */
export function markSaved(
  mark: ResponsesMark,
  sent: Record<string, string | null>,
  stillChanged: string[],
): Pick<ResponsesMark, 'changed' | 'base' | 'changedAt'> {
  if (stillChanged.length === 0) return { changed: [] };
  const base: Record<string, string | null> = {};
  for (const id of stillChanged) {
    const known = id in sent ? answerValue(sent[id]) : baseOf(mark, id);
    if (known !== undefined) base[id] = known;
  }
  const changedAt = changeTimesOf(mark, stillChanged);
  return { changed: stillChanged, base, ...(changedAt ? { changedAt } : {}) };
}

/** True when the mark says some stored answers of this exam's session may not be on the server. */
export function hasUnsavedAnswers(mark: ResponsesMark | null, exam: ExamRecord | null | undefined): boolean {
  const sessionId = exam?.sessionId ? String(exam.sessionId) : null;
  return Boolean(mark && mark.changed.length > 0 && sessionId !== null && mark.sessionId === sessionId);
}
