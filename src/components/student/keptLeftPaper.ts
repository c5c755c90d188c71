// Answers kept aside for another session of the student (a sign-out, another paper, practice or
// another student came between), as a paper the sign-in step can send without opening it: the
// server's copy of the session gives the rest of the paper, the kept record its paper type.
import { answerValue } from '../../store/responsesMark';
import { dropKeptSession, keptSince, type KeptSession } from '../../store/unsentAnswers';
import type { ResponseEntry } from '../../store/types';
import { countQuestionsAnswered, type SubmitInput } from '../exam/logic/payload';
import type { SavedAnswer } from '../exam/shuffle';
import type { LeftNotice, LeftPaper } from './leftPaper';
import type { SessionNow } from './leftAnswersApi';

/** How long answers stay kept for a session the server tells nothing of (neither open nor handed in). */
export const KEEP_UNKNOWN_DAYS = 30;
const DAY_MS = 24 * 60 * 60 * 1000;

/** Told when kept answers are let go because the server never knew their session again. */
export const keptAnswersRemovedNotice = (numbers: number[], name?: string) => {
  const one = numbers.length === 1;
  const which =
    numbers.length === 0
      ? 'Answers'
      : `${one ? 'The answer to question' : 'The answers to questions'} ${numbers.join(', ')}`;
  const paper = name ? ` of "${name}"` : '';
  return `${which}${paper} that you gave on this computer could not be sent in ${KEEP_UNKNOWN_DAYS} days: the exam server does not know that exam session. ${one ? 'It has' : 'They have'} been removed from this computer. Please tell your invigilator.`;
};

const entryOf = (e: SavedAnswer, old?: ResponseEntry): ResponseEntry => ({
  subjectId: e.subjectId ?? old?.subjectId ?? '',
  sectionId: e.sectionId ?? old?.sectionId ?? '',
  id: String(e.id),
  answer: answerValue(e.answer) ?? old?.answer ?? null,
});

/**
 * The server's answers in its order, with the newer ones from here on top (new questions last).
 * Answers read from the session's marked result name no paper or section: they are counted among
 * the answered questions but not sent, and the save and hand-in carry this computer's answers alone.
 */
function merged(session: SessionNow, newer: Map<string, SavedAnswer>): { flat: ResponseEntry[]; answered: number } {
  const byId = new Map<string, ResponseEntry>();
  for (const e of session.responses ?? []) if (e && e.id != null) byId.set(String(e.id), entryOf(e));
  for (const [id, e] of newer) byId.set(id, entryOf(e, byId.get(id)));
  const all = [...byId.values()];
  if (!session.fromResult) return { flat: all, answered: countQuestionsAnswered(all) };
  const answered = new Set(session.answeredIds ?? []);
  for (const [id, e] of newer) {
    if (countQuestionsAnswered([entryOf(e)]) === 1) answered.add(id);
    else answered.delete(id);
  }
  return { flat: all.filter((e) => newer.has(String(e.id))), answered: answered.size };
}

/** The hand-in's papers and sections, in the order the answers first name them. */
function nested(flat: ResponseEntry[]): SubmitInput['responses'] {
  const papers = new Map<string, Map<string, ResponseEntry[]>>();
  for (const e of flat) {
    const paper = papers.get(e.subjectId) ?? new Map<string, ResponseEntry[]>();
    papers.set(e.subjectId, paper);
    const section = paper.get(e.sectionId) ?? [];
    paper.set(e.sectionId, section);
    section.push(e);
  }
  return [...papers].map(([question, sections]) => ({ question, answers: [...sections.values()] }));
}

/** The kept session as a paper to send, or null when it holds no answer. */
export function keptLeftPaper(
  studentId: string,
  sessionId: string,
  kept: KeptSession,
  now: () => number = Date.now,
): LeftPaper | null {
  const { paper } = kept;
  if (kept.answers.length === 0) return null;
  return {
    studentId,
    // Kept by an earlier build, the paper type is not known: the session is looked up by its id alone.
    ...(paper.examTypeId ? { examTypeId: paper.examTypeId } : {}),
    sessionId,
    local: { responses: [], mark: null, kept: kept.answers },
    inputs(session, newer) {
      const { flat, answered } = merged(session, newer);
      const numbers = new Map(kept.answers.map((e) => [String(e.id), e.number]));
      const place = new Map(flat.map((e, i) => [String(e.id), i + 1]));
      const handIn: SubmitInput = {
        responses: nested(flat),
        // A closed paper is marked with the server's own time; this computer counted none since.
        timeTaken: 0,
        student: studentId,
        sessionId,
        ...(paper.cass ? { cass: paper.cass } : {}),
        ...(paper.term ? { term: paper.term } : {}),
      };
      return {
        save: {
          sessionId,
          responses: flat,
          // Adds nothing to the time the server has counted.
          timeUsedSecs: 0,
          questionsAnswered: answered,
          totalQuestions: Math.max(paper.totalQuestions ?? 0, session.responses?.length ?? 0, flat.length),
          lastTarget: session.lastTarget ?? { subject: 0, section: 0, question: 0 },
        },
        handIn,
        numberOf: (id) => numbers.get(id) ?? place.get(id),
      };
    },
    settle: () => dropKeptSession(studentId, sessionId, kept.text),
    unknown(): LeftNotice | null {
      const since = keptSince(studentId, sessionId, kept, now());
      if (now() - since < KEEP_UNKNOWN_DAYS * DAY_MS) return null;
      dropKeptSession(studentId, sessionId, kept.text);
      const numbers = kept.answers.map((e) => e.number).filter((n): n is number => typeof n === 'number');
      return {
        kind: 'error',
        text: keptAnswersRemovedNotice(
          [...new Set(numbers)].sort((a, b) => a - b),
          paper.name,
        ),
      };
    },
  };
}
