import type { ResponseEntry, ResponseList, SubjectBlock } from '../../../store/types';

export interface SavedAnswer {
  id: string;
  answer?: string | null;
  subjectId?: string;
  sectionId?: string;
}

const list = <T>(value: T[] | null | undefined): T[] => (Array.isArray(value) ? value : []);

function buildRecord(content: readonly SubjectBlock[], answerFor: (questionId: string) => string | null): ResponseList {
  return list(content as SubjectBlock[]).map((paper) =>
    list(paper.sections).map((section) =>
      list(section.questions).map((q): ResponseEntry => ({
        subjectId: paper.id,
        sectionId: section.id,
        id: q.id,
        answer: answerFor(q.id),
      })),
    ),
  );
}

/** One empty answer slot per question, in the shape and order of the (shuffled) content. */
export function freshResponses(content: readonly SubjectBlock[]): ResponseList {
  return buildRecord(content, () => null);
}

/**
 * The response record with the server's saved answers put back by question id, so they land on
 * the right questions whatever the order. A later duplicate wins; answers for unknown ids drop out.
 */
export function restoredResponses(
  content: readonly SubjectBlock[],
  saved: readonly SavedAnswer[] | null | undefined,
): ResponseList {
  if (!saved || saved.length === 0) return freshResponses(content);
  const byId = new Map<string, string | null>();
  for (const entry of saved) if (entry && entry.id != null) byId.set(String(entry.id), entry.answer ?? null);
  return buildRecord(content, (id) => byId.get(String(id)) ?? null);
}
