// Answers kept aside for another session of the student (a sign-out, another paper, practice or
// another student came between), as a paper the sign-in step can send without opening it: the
// server's copy of the session gives the rest of the paper, the kept record its paper type.
import { answerValue } from '../../store/responsesMark';
import { dropKeptSession, type KeptSession } from '../../store/unsentAnswers';
import type { ResponseEntry } from '../../store/types';
import { countQuestionsAnswered, type SubmitInput } from '../exam/logic/payload';
import type { SavedAnswer } from '../exam/shuffle';
import type { LeftPaper } from './leftPaper';
import type { SessionNow } from './leftAnswersApi';

const entryOf = (e: SavedAnswer, old?: ResponseEntry): ResponseEntry => ({
  subjectId: e.subjectId ?? old?.subjectId ?? '',
  sectionId: e.sectionId ?? old?.sectionId ?? '',
  id: String(e.id),
  answer: answerValue(e.answer) ?? old?.answer ?? null,
});

/** The server's answers in its order, with the newer ones from here on top (new questions last). */
function merged(session: SessionNow, newer: Map<string, SavedAnswer>): ResponseEntry[] {
  const byId = new Map<string, ResponseEntry>();
  for (const e of session.responses ?? []) if (e && e.id != null) byId.set(String(e.id), entryOf(e));
  for (const [id, e] of newer) byId.set(id, entryOf(e, byId.get(id)));
  return [...byId.values()];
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

/** The kept session as a paper to send, or null when it does not say its paper type (kept by an earlier build). */
export function keptLeftPaper(studentId: string, sessionId: string, kept: KeptSession): LeftPaper | null {
  const { paper } = kept;
  if (!paper.examTypeId || kept.answers.length === 0) return null;
  return {
    studentId,
    examTypeId: paper.examTypeId,
    sessionId,
    local: { responses: [], mark: null, kept: kept.answers },
    inputs(session, newer) {
      const flat = merged(session, newer);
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
          questionsAnswered: countQuestionsAnswered(flat),
          totalQuestions: Math.max(paper.totalQuestions ?? 0, flat.length),
          lastTarget: session.lastTarget ?? { subject: 0, section: 0, question: 0 },
        },
        handIn,
        numberOf: (id) => numbers.get(id) ?? place.get(id),
      };
    },
    settle: () => dropKeptSession(studentId, sessionId, kept.text),
  };
}
