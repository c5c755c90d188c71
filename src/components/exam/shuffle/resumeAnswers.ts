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
  /**
   * Unsent answers of this session kept aside for the student (another paper came in between),
   * each with the time used when this computer last changed an answer, where known.
   */
  kept?: readonly (SavedAnswer & { countedSecs?: number })[];
}

/**
 * The questions whose answers this computer changed and never had confirmed by the server (the
 * window closed, the network was lost or the student was moved before the save arrived), where
 * they are newer than the server's copy: this computer's last change was counted no earlier in
 * the session's time than the server's copy was saved. Answers saved from another computer later
 * on carry more time used, and the server's copy wins then. The same holds for answers kept
 * aside for this session (another paper came in between).
 */
export function unsentHere(server: ServerCopy, local: LocalCopy): Set<string> {
  const ids = new Set(keptNewer(server, local).map((entry) => String(entry.id)));
  const mark = local.mark;
  if (ownCopyIsNewer(server, mark)) for (const id of mark!.changed) ids.add(id);
  return ids;
}

const serverSecs = (server: ServerCopy) => Number(server.timeUsedSecs) || 0;

function keptNewer(server: ServerCopy, local: LocalCopy): SavedAnswer[] {
  return (local.kept ?? []).filter((e) => typeof e.countedSecs !== 'number' || e.countedSecs >= serverSecs(server));
}

function ownCopyIsNewer(server: ServerCopy, mark: ResponsesMark | null): boolean {
  if (!mark || mark.changed.length === 0 || mark.sessionId !== String(server.sessionId)) return false;
  return mark.timeUsedSecs >= serverSecs(server);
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
  // The answers kept aside first: the paper's own unsent ones, when it is of this session, are newer.
  const mine: SavedAnswer[] = [...keptNewer(server, local)];
  const ownUnsent = new Set(ownCopyIsNewer(server, local.mark) ? local.mark!.changed : []);
  for (const subject of Array.isArray(local.responses) ? local.responses : [])
    for (const section of subject ?? [])
      for (const entry of section ?? []) if (entry && ownUnsent.has(String(entry.id))) mine.push(entry);
  // A later entry wins the lookup by question id.
  const responses = restoredResponses(content, [...saved, ...mine]);
  const inPaper = new Set(responses.flat(2).map((entry) => String(entry.id)));
  const changed = new Set(mine.map((entry) => String(entry.id)).filter((id) => inPaper.has(id)));
  return { responses, changed: [...changed] };
}
