// Answers of a real exam that have not reached the server, kept on this computer per student and
// session whenever something is about to put other records in their place (another paper, a
// practice paper, another student, a sign-out). They go back into the paper when that student
// next opens that session, and are sent from there; a session closed meanwhile (handed in by the
// invigilator or the closing sweep) gets them at the student's next sign-in instead.
import type { ExamState } from './ExamStore';
import { baseOf, changedAtOf, hasUnsavedAnswers } from './responsesMark';
import { setItemMakingRoom } from './storageRoom';
import type { ResponseEntry, SubjectBlock } from './types';

const PREFIX = 'unsentAnswers:';

/** `unsentAnswers:{studentId}:{sessionId}` */
export const unsentAnswersKey = (studentId: string, sessionId: string) => `${PREFIX}${studentId}:${sessionId}`;

export const isUnsentAnswersKey = (key: string | null): boolean => Boolean(key?.startsWith(PREFIX));

/** A kept answer's entry, with its question's number in the paper (1 for the first). */
type NumberedEntry = ResponseEntry & { number: number };

/** The unsent answers of the slice's session, in paper order; none when everything is saved. */
export function unsentEntries(slice: Pick<ExamState, 'exam' | 'responses' | 'responsesMark'>): NumberedEntry[] {
  if (!hasUnsavedAnswers(slice.responsesMark, slice.exam)) return [];
  const changed = new Set(slice.responsesMark!.changed);
  const entries: NumberedEntry[] = [];
  let number = 0;
  for (const subject of Array.isArray(slice.responses) ? slice.responses : [])
    for (const section of subject ?? [])
      for (const e of section ?? []) {
        if (!e) continue;
        number += 1;
        if (changed.has(String(e.id))) entries.push({ ...e, number });
      }
  return entries;
}

/**
 * A kept answer, with the server's answer to that question as this computer knew it when the
 * student changed it (`base`: while the server still holds that, nobody answered it elsewhere
 * since), when the student changed it here (`changedAt`, wall-clock milliseconds), the
 * session's time used (on the server's scale) at this computer's last change, which is all an
 * answer kept by an earlier build carries, and its question's number in the paper.
 */
export type KeptAnswer = ResponseEntry & {
  base?: string | null;
  changedAt?: number;
  countedSecs?: number;
  number?: number;
};

/**
 * What the kept answers' paper needs to reach the server without being opened again: its paper
 * type (to ask for the session), the hand-in's `cass` and `term`, and its number of questions;
 * the exam's name and when the answers were last kept (ms since 1970), to let them go, the
 * student told, once they have been kept too long for a session the server tells nothing of.
 * Answers kept by an earlier build come without it.
 */
export interface KeptPaper {
  examTypeId?: string;
  cass?: string;
  term?: string;
  name?: string;
  totalQuestions?: number;
  keptAt?: number;
}

/** One session's kept answers as stored, with the stored text (to drop them only while unchanged). */
export interface KeptSession {
  paper: KeptPaper;
  answers: KeptAnswer[];
  text: string;
}

const isKeptAnswer = (e: unknown): e is KeptAnswer =>
  Boolean(e) && typeof e === 'object' && typeof (e as KeptAnswer).id === 'string';

function keptPaperOf(value: unknown): KeptPaper {
  const paper: KeptPaper = {};
  if (!value || typeof value !== 'object') return paper;
  const v = value as Record<string, unknown>;
  for (const key of ['examTypeId', 'cass', 'term', 'name'] as const) {
    const text = v[key];
    if (typeof text === 'string') paper[key] = text;
  }
  for (const key of ['totalQuestions', 'keptAt'] as const) {
    const n = v[key];
    if (typeof n === 'number' && Number.isFinite(n)) paper[key] = n;
  }
  return paper;
}

/** The session's kept answers and their paper, or null when none are kept. */
export function readKeptSession(studentId: string, sessionId: string): KeptSession | null {
  const text = localStorage.getItem(unsentAnswersKey(studentId, sessionId));
  if (text === null) return null;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return null;
  }
  // An earlier build kept the answers alone, as a list.
  const list = Array.isArray(stored) ? stored : (stored as { answers?: unknown } | null)?.answers;
  const answers = Array.isArray(list) ? list.filter(isKeptAnswer) : [];
  const paper = Array.isArray(stored) ? {} : keptPaperOf((stored as { paper?: unknown } | null)?.paper);
  return { paper, answers, text };
}

/** The answers kept for this student and session, or none. */
export function readUnsentAnswers(studentId: string, sessionId: string): KeptAnswer[] {
  return readKeptSession(studentId, sessionId)?.answers ?? [];
}

const questionCount = (questions: SubjectBlock[]) =>
  questions.reduce((n, paper) => n + (paper?.sections ?? []).reduce((m, s) => m + (s?.questions?.length ?? 0), 0), 0);

const idOf = (ref: { id?: unknown } | null | undefined) => (typeof ref?.id === 'string' ? ref.id : undefined);

/**
 * Keeps the slice's unsent answers under its student and session, on top of any kept before
 * (the newer answer to a question wins), with what their paper needs to be sent from the
 * dashboard. Says whether anything was kept. Throws when storage refuses: the caller must then
 * not replace the records.
 */
export function keepUnsentAnswers(
  slice: ExamState,
  studentId: string | null | undefined,
  now: number = Date.now(),
): boolean {
  const entries = unsentEntries(slice);
  if (!studentId || entries.length === 0) return false;
  const exam = slice.exam!;
  const sessionId = String(exam.sessionId);
  const earlier = readKeptSession(studentId, sessionId);
  const byId = new Map<string, KeptAnswer>((earlier?.answers ?? []).map((e) => [e.id, e]));
  const mark = slice.responsesMark;
  const countedSecs = mark?.timeUsedSecs;
  for (const e of entries) {
    const base = baseOf(mark, String(e.id));
    const changedAt = changedAtOf(mark, String(e.id));
    byId.set(String(e.id), {
      ...e,
      ...(base !== undefined ? { base } : {}),
      ...(changedAt !== undefined ? { changedAt } : {}),
      ...(typeof countedSecs === 'number' ? { countedSecs } : {}),
    });
  }
  const paper: KeptPaper = {
    ...earlier?.paper,
    ...(exam.examTypeId ? { examTypeId: String(exam.examTypeId) } : {}),
    ...(idOf(exam.cass) ? { cass: idOf(exam.cass) } : {}),
    ...(idOf(exam.term) ? { term: idOf(exam.term) } : {}),
    ...(typeof exam.name === 'string' && exam.name ? { name: exam.name } : {}),
    ...(Array.isArray(slice.questions) && slice.questions.length > 0
      ? { totalQuestions: questionCount(slice.questions) }
      : {}),
    keptAt: now,
  };
  setItemMakingRoom(unsentAnswersKey(studentId, sessionId), JSON.stringify({ paper, answers: [...byId.values()] }));
  return true;
}

/**
 * Marks kept answers that do not say when they were kept (an earlier build kept them) as kept
 * `now`, and says when that is. Only while the stored text is `kept.text`; a refused write leaves
 * them unmarked (asked again next time).
 */
export function keptSince(studentId: string, sessionId: string, kept: KeptSession, now: number = Date.now()): number {
  if (typeof kept.paper.keptAt === 'number') return kept.paper.keptAt;
  const key = unsentAnswersKey(studentId, sessionId);
  try {
    if (localStorage.getItem(key) === kept.text) {
      const stored = JSON.stringify({ paper: { ...kept.paper, keptAt: now }, answers: kept.answers });
      localStorage.setItem(key, stored);
    }
  } catch (error) {
    console.warn('Could not mark when answers were kept:', error);
  }
  return now;
}

/** The kept answers have gone back into the paper (whose mark now carries them). */
export function dropUnsentAnswers(studentId: string, sessionId: string): void {
  localStorage.removeItem(unsentAnswersKey(studentId, sessionId));
}

/** The kept answers were sent (or overtaken): they go, unless more were kept meanwhile (`text` changed). */
export function dropKeptSession(studentId: string, sessionId: string, text: string): void {
  const key = unsentAnswersKey(studentId, sessionId);
  if (localStorage.getItem(key) === text) localStorage.removeItem(key);
}

/** The sessions this student has answers kept for. */
export function keptSessionsOf(studentId: string): string[] {
  const prefix = unsentAnswersKey(studentId, '');
  return unsentAnswersKeys()
    .filter((key) => key.startsWith(prefix) && key.length > prefix.length)
    .map((key) => key.slice(prefix.length));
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
