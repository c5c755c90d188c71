// Answers of a real exam that have not reached the server, kept on this computer per student and
// session whenever something is about to put other records in their place (another paper, a
// practice paper, another student, a sign-out). They go back into the paper when that student
// next opens that session, and are sent from there.
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import type { ExamState } from './ExamStore';
import { baseOf, hasUnsavedAnswers } from './responsesMark';
import { setItemMakingRoom } from './storageRoom';
import type { ResponseEntry } from './types';

const PREFIX = 'unsentAnswers:';

/** `unsentAnswers:{studentId}:{sessionId}` */
export const unsentAnswersKey = (studentId: string, sessionId: string) => `${PREFIX}${studentId}:${sessionId}`;

export const isUnsentAnswersKey = (key: string | null): boolean => Boolean(key?.startsWith(PREFIX));

/** The unsent answers of the slice's session, in paper order; none when everything is saved. */
export function unsentEntries(slice: Pick<ExamState, 'exam' | 'responses' | 'responsesMark'>): ResponseEntry[] {
  if (!hasUnsavedAnswers(slice.responsesMark, slice.exam)) return [];
  const changed = new Set(slice.responsesMark!.changed);
  const entries: ResponseEntry[] = [];
  for (const subject of Array.isArray(slice.responses) ? slice.responses : [])
    for (const section of subject ?? [])
      for (const e of section ?? []) if (e && changed.has(String(e.id))) entries.push(e);
  return entries;
}

/**
 * A kept answer, with the server's answer to that question as this computer knew it when the
 * student changed it (`base`: while the server still holds that, nobody answered it elsewhere
 * since), and the session's time used (on the server's scale) at this computer's last change,
 * which is all an answer kept by an earlier build carries.
 */
export type KeptAnswer = ResponseEntry & { base?: string | null; countedSecs?: number };

/** The answers kept for this student and session, or none. */
export function readUnsentAnswers(studentId: string, sessionId: string): KeptAnswer[] {
  const kept = safeParseLocalStorage<unknown>(unsentAnswersKey(studentId, sessionId), null);
  if (!Array.isArray(kept)) return [];
  return kept.filter((e): e is KeptAnswer => Boolean(e) && typeof e === 'object' && typeof e.id === 'string');
}

/**
 * Keeps the slice's unsent answers under its student and session, on top of any kept before
 * (the newer answer to a question wins). Says whether anything was kept. Throws when storage
 * refuses: the caller must then not replace the records.
 */
export function keepUnsentAnswers(slice: ExamState, studentId: string | null | undefined): boolean {
  const entries = unsentEntries(slice);
  if (!studentId || entries.length === 0) return false;
  const sessionId = String(slice.exam!.sessionId);
  const byId = new Map<string, KeptAnswer>(readUnsentAnswers(studentId, sessionId).map((e) => [e.id, e]));
  const mark = slice.responsesMark;
  const countedSecs = mark?.timeUsedSecs;
  for (const e of entries) {
    const base = baseOf(mark, String(e.id));
    byId.set(String(e.id), {
      ...e,
      ...(base !== undefined ? { base } : {}),
      ...(typeof countedSecs === 'number' ? { countedSecs } : {}),
    });
  }
  setItemMakingRoom(unsentAnswersKey(studentId, sessionId), JSON.stringify([...byId.values()]));
  return true;
}

/** The kept answers have gone back into the paper (whose mark now carries them). */
export function dropUnsentAnswers(studentId: string, sessionId: string): void {
  localStorage.removeItem(unsentAnswersKey(studentId, sessionId));
}

/** Every key of kept answers, so that a sign-out that clears storage can leave them. */
export function unsentAnswersKeys(): string[] {
  const keys: string[] = [];
  for (let i = 0; i < localStorage.length; i += 1) {
    const key = localStorage.key(i);
    if (isUnsentAnswersKey(key)) keys.push(key!);
  }
  return keys;
}
