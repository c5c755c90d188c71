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
 * True when this computer's answers are a newer copy of the session's than the server's: the
 * same session, not all saved (the window was closed or killed before the last save arrived),
 * and changed no earlier in the session's time than the server's copy was saved. Answers saved
 * from another computer later on carry more time used, so the server's copy wins then.
 */
export function localCopyIsNewer(server: ServerCopy, local: LocalCopy): boolean {
  const mark = local.mark;
  if (!mark?.unsaved || mark.sessionId !== String(server.sessionId)) return false;
  return mark.timeUsedSecs >= (Number(server.timeUsedSecs) || 0);
}

/**
 * The response record to resume a session with, in the (shuffled) content's shape: the
 * server's saved answers, with this computer's on top where its copy is the newer one (an
 * answer it never had leaves the server's in place).
 */
export function resumeAnswers(
  content: readonly SubjectBlock[],
  server: ServerCopy,
  local: LocalCopy,
): { responses: ResponseList; fromThisComputer: boolean } {
  const saved = [...(server.responses ?? [])];
  if (!localCopyIsNewer(server, local))
    return { responses: restoredResponses(content, saved), fromThisComputer: false };
  const mine: SavedAnswer[] = [];
  for (const subject of Array.isArray(local.responses) ? local.responses : [])
    for (const section of subject ?? [])
      for (const entry of section ?? [])
        if (entry && entry.answer !== null && entry.answer !== undefined) mine.push(entry);
  // A later entry wins the lookup by question id.
  return { responses: restoredResponses(content, [...saved, ...mine]), fromThisComputer: true };
}
