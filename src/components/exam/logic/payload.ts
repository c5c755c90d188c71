import type { SaveExamSessionInput } from '../../query/saveInput';
import type {
  ExamRecord,
  ResponseEntry,
  ResponseList,
  StudentRecord,
  SubjectBlock,
  Target,
} from '../../../store/types';

/** The input of submitResponse: one entry per paper entry with its nested answers. */
export interface SubmitInput {
  responses: Array<{ question: string; answers: ResponseEntry[][] }>;
  cass?: string;
  term?: string;
  student?: string;
  timeTaken: number;
  sessionId?: string;
}

const entry = (e: ResponseEntry): ResponseEntry => ({
  subjectId: e.subjectId,
  sectionId: e.sectionId,
  id: e.id,
  answer: e.answer ?? null,
});

/** Every response entry as one list, in paper order (subject, section, question). */
export function flattenResponses(responses: ResponseList): ResponseEntry[] {
  const list: ResponseEntry[] = [];
  for (const subject of responses ?? [])
    for (const section of subject ?? []) for (const e of section ?? []) if (e) list.push(entry(e));
  return list;
}

/** Entries whose answer is a non-blank text; markup counts, unlike the answered rule. */
export const countQuestionsAnswered = (flat: ResponseEntry[]) =>
  flat.filter((e) => typeof e.answer === 'string' && e.answer.trim() !== '').length;

export const countQuestions = (questions: SubjectBlock[]) =>
  (questions ?? []).reduce(
    (sum, paper) => sum + (paper?.sections ?? []).reduce((n, section) => n + (section?.questions?.length ?? 0), 0),
    0,
  );

/** Seconds counted down on this client since the session was begun or resumed. */
export const timeUsed = (exam: ExamRecord | null | undefined, time: number | undefined) =>
  (Number(exam?.initialTime) || 0) - (Number(time) || 0);

export function buildSavePayload(args: {
  exam: ExamRecord | null;
  questions: SubjectBlock[];
  responses: ResponseList;
  time: number | undefined;
  target: Target;
}): SaveExamSessionInput {
  const flat = flattenResponses(args.responses);
  return {
    sessionId: String(args.exam?.sessionId ?? ''),
    responses: flat,
    timeUsedSecs: timeUsed(args.exam, args.time),
    questionsAnswered: countQuestionsAnswered(flat),
    totalQuestions: countQuestions(args.questions),
    lastTarget: { subject: args.target.subject, section: args.target.section, question: args.target.question },
  };
}

const idOf = (value: unknown): string | undefined => {
  if (value && typeof value === 'object' && 'id' in value) {
    const id = (value as { id?: unknown }).id;
    return id === null || id === undefined ? undefined : String(id);
  }
  return undefined;
};

/** The hand-in input: one entry per paper with its nested answers. */
export function buildSubmitInput(args: {
  exam: ExamRecord | null;
  questions: SubjectBlock[];
  responses: ResponseList;
  time: number | undefined;
  student: StudentRecord | null;
}): SubmitInput {
  const input: SubmitInput = {
    responses: (args.questions ?? []).map((paper, s) => ({
      question: paper.id,
      answers: (args.responses?.[s] ?? []).map((section) => (section ?? []).map(entry)),
    })),
    timeTaken: timeUsed(args.exam, args.time),
  };
  const cass = idOf(args.exam?.cass);
  const term = idOf(args.exam?.term);
  if (cass !== undefined) input.cass = cass;
  if (term !== undefined) input.term = term;
  if (args.student?.id !== undefined && args.student?.id !== null) input.student = String(args.student.id);
  if (args.exam?.sessionId) input.sessionId = String(args.exam.sessionId);
  return input;
}
