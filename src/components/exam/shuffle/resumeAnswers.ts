import { answerValue, baseOf, changedAtOf } from '../../../store/responsesMark';
import type { ResponseList, ResponsesMark, SubjectBlock } from '../../../store/types';
import { restoredResponses, type SavedAnswer } from './responseRecords';

/** The server's copy of a session's answers, with the time used when it was saved. */
export interface ServerCopy {
  sessionId: string;
  responses?: readonly SavedAnswer[] | null;
  timeUsedSecs?: number | null;
}

/**
 * An answer kept aside for the student, with the server's answer to that question as this
 * computer knew it when the answer changed (`base`), when it was changed here (`changedAt`,
 * wall-clock milliseconds), or, kept by an earlier build, the session's time used at this
 * computer's last change (`countedSecs`).
 */
export type KeptCopy = SavedAnswer & { base?: string | null; changedAt?: number; countedSecs?: number };

/** The answers this computer holds, and its mark of them. */
export interface LocalCopy {
  responses: ResponseList;
  mark: ResponsesMark | null;
  /** Unsent answers of this session kept aside for the student (another paper came in between). */
  kept?: readonly KeptCopy[];
}

/**
 * The resumed record; `changed` lists this computer's answers in it (they still need a save),
 * `base` the server's answers to them, `changedAt` when each was changed here, where known.
 */
export interface ResumedAnswers {
  responses: ResponseList;
  changed: string[];
  base: Record<string, string | null>;
  changedAt: Record<string, number>;
}

/**
 * When this computer's answer to `id` of the session last changed (wall-clock milliseconds):
 * from the paper's own mark, or else from the copy kept aside; undefined when not known.
 */
export function changedAtHere(local: LocalCopy, sessionId: string, id: string): number | undefined {
  const mark = local.mark;
  if (mark && mark.sessionId === sessionId && mark.changed.includes(id)) return changedAtOf(mark, id);
  const at = (local.kept ?? []).find((e) => String(e.id) === id)?.changedAt;
  return typeof at === 'number' && Number.isFinite(at) ? at : undefined;
}

const serverSecs = (server: ServerCopy) => Number(server.timeUsedSecs) || 0;

/**
 * Whether an answer changed on this computer and never sent is the newest the student gave. A
 * three-way decision: when the server's answer is still the one this computer changed it from
 * (`base`), nobody answered it elsewhere since, and this change is newer; when it differs,
 * another computer answered it later, and the server's stands. Without a base (kept by an
 * earlier build) it stands while it was counted no earlier in the session's time than the
 * server's copy was saved.
 */
function standsOver(server: ServerCopy, serverAnswer: string | null, base: string | null | undefined, secs?: number) {
  if (base !== undefined) return serverAnswer === base;
  return typeof secs !== 'number' || secs >= serverSecs(server);
}

/**
 * This computer's answers that are newer than the server's copy, by question id: the paper's
 * own unsent answers of this session (the window closed, the network was lost or the student was
 * moved before the save arrived), and those kept aside for the session. The paper's own are the
 * later of the two: a question changed there is decided by that change alone.
 */
export function newerHere(server: ServerCopy, local: LocalCopy): Map<string, SavedAnswer> {
  const onServer = new Map<string, string | null>();
  for (const e of server.responses ?? []) if (e && e.id != null) onServer.set(String(e.id), answerValue(e.answer));
  const serverAnswer = (id: string) => onServer.get(id) ?? null;
  const mark = local.mark;
  const own =
    mark && mark.changed.length > 0 && mark.sessionId === String(server.sessionId) ? new Set(mark.changed) : null;

  const newer = new Map<string, SavedAnswer>();
  for (const e of local.kept ?? []) {
    const id = String(e.id);
    const base = 'base' in e ? answerValue(e.base) : undefined;
    if (!own?.has(id) && standsOver(server, serverAnswer(id), base, e.countedSecs)) newer.set(id, e);
  }
  if (!own) return newer;
  for (const subject of Array.isArray(local.responses) ? local.responses : [])
    for (const section of subject ?? [])
      for (const e of section ?? []) {
        const id = e ? String(e.id) : '';
        if (own.has(id) && standsOver(server, serverAnswer(id), baseOf(mark, id), mark!.timeUsedSecs)) newer.set(id, e);
      }
  return newer;
}

/**
 * The response record to resume a session with, in the (shuffled) content's shape: the
 * server's saved answers, with this computer's newer ones (see newerHere) on top.
 */
export function resumeAnswers(content: readonly SubjectBlock[], server: ServerCopy, local: LocalCopy): ResumedAnswers {
  const saved = [...(server.responses ?? [])];
  const mine = newerHere(server, local);
  if (mine.size === 0) return { responses: restoredResponses(content, saved), changed: [], base: {}, changedAt: {} };
  // A later entry wins the lookup by question id.
  const responses = restoredResponses(content, [...saved, ...mine.values()]);
  const inPaper = new Set(responses.flat(2).map((entry) => String(entry.id)));
  const changed = [...mine.keys()].filter((id) => inPaper.has(id));
  // From now on this computer knows the server's answers as this copy gave them.
  const onServer = new Map(saved.filter((e) => e && e.id != null).map((e) => [String(e.id), answerValue(e.answer)]));
  const base = Object.fromEntries(changed.map((id) => [id, onServer.get(id) ?? null]));
  const changedAt: Record<string, number> = {};
  for (const id of changed) {
    const at = changedAtHere(local, String(server.sessionId), id);
    if (at !== undefined) changedAt[id] = at;
  }
  return { responses, changed, base, changedAt };
}
