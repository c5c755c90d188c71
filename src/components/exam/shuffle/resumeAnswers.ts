import type { ResponseList, ResponsesMark, SubjectBlock } from '../../../store/types';
import { restoredResponses, type SavedAnswer } from './responseRecords';

/** The server's copy of a session's answers, with the time used when it was saved. */
export interface ServerCopy {
  sessionId: string;
  responses?: readonly SavedAnswer[] | null;
  timeUsedSecs?: number | null;
}

/** The answers this computer holds, and its mark of them. */
export interface LocalCopy {
  responses: ResponseList;
  mark: ResponsesMark | null;
}

/**
 * True when this computer holds a newer copy of the session's answers than the server: the same
 * session, answers changed that the server never confirmed (the window was closed or killed
 * before the save arrived), and changed no earlier in the session's time than the server's copy
 * was saved. Answers saved from another computer later on carry more time used: the server's
 * copy wins then.
 */
export function localCopyIsNewer(server: ServerCopy, local: LocalCopy): boolean {
  const mark = local.mark;
  if (!mark || mark.changed.length === 0 || mark.sessionId !== String(server.sessionId)) return false;
  return mark.timeUsedSecs >= (Number(server.timeUsedSecs) || 0);
}

/**
 * The response record to resume a session with, in the (shuffled) content's shape: the
 * server's saved answers and, where this computer's copy is the newer one, its answers to the
 * questions it changed since its last confirmed save on top (those are the ones the server
 * lacks; the rest the server has, or has newer). `changed` lists them: they still need a save.
 */
export function resumeAnswers(
  content: readonly SubjectBlock[],
  server: ServerCopy,
  local: LocalCopy,
): { responses: ResponseList; changed: string[] } {
  const saved = [...(server.responses ?? [])];
  if (!localCopyIsNewer(server, local)) return { responses: restoredResponses(content, saved), changed: [] };
  const changedHere = new Set(local.mark!.changed);
  const mine: SavedAnswer[] = [];
  for (const subject of Array.isArray(local.responses) ? local.responses : [])
    for (const section of subject ?? [])
      for (const entry of section ?? []) if (entry && changedHere.has(String(entry.id))) mine.push(entry);
  // A later entry wins the lookup by question id.
  const responses = restoredResponses(content, [...saved, ...mine]);
  const inPaper = new Set(responses.flat(2).map((entry) => String(entry.id)));
  return { responses, changed: mine.map((entry) => String(entry.id)).filter((id) => inPaper.has(id)) };
}
