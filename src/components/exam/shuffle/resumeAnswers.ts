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
 * The questions whose answers this computer changed and never had confirmed by the server (the
 * window closed, the network was lost or the student was moved before the save arrived). Each
 * answer is judged on its own, from what both copies carry: an answer this computer left as the
 * server last gave or took it is the server's to decide, so a later answer given on another
 * computer stands; an answer changed here since is the student's latest word on this computer,
 * the one the server lacks, so it stands too. The time used decides nothing: each begin restarts
 * the count from the server's last saved figure, so two computers' counts overlap.
 */
export function unsentHere(server: ServerCopy, local: LocalCopy): Set<string> {
  const mark = local.mark;
  if (!mark || mark.changed.length === 0 || mark.sessionId !== String(server.sessionId)) return new Set();
  return new Set(mark.changed);
}

/**
 * The response record to resume a session with, in the (shuffled) content's shape: the
 * server's saved answers, with this computer's unsent answers (see unsentHere) on top.
 * `changed` lists those: they still need a save.
 */
export function resumeAnswers(
  content: readonly SubjectBlock[],
  server: ServerCopy,
  local: LocalCopy,
): { responses: ResponseList; changed: string[] } {
  const saved = [...(server.responses ?? [])];
  const changedHere = unsentHere(server, local);
  if (changedHere.size === 0) return { responses: restoredResponses(content, saved), changed: [] };
  const mine: SavedAnswer[] = [];
  for (const subject of Array.isArray(local.responses) ? local.responses : [])
    for (const section of subject ?? [])
      for (const entry of section ?? []) if (entry && changedHere.has(String(entry.id))) mine.push(entry);
  // A later entry wins the lookup by question id.
  const responses = restoredResponses(content, [...saved, ...mine]);
  const inPaper = new Set(responses.flat(2).map((entry) => String(entry.id)));
  return { responses, changed: mine.map((entry) => String(entry.id)).filter((id) => inPaper.has(id)) };
}
