import type { ActiveExam, ExamRecord, StudentRecord } from '../../store/types';
import { exhaustedMessage } from './attempts';
import type { ExamInfo, ExamPaperType } from './types';

// Which exam the dashboard shows, what it lists, and what it hands to the briefing.

/** An entrance exam wins whenever one runs; an external candidate has only that one. */
export function examReference(student: StudentRecord | null): ActiveExam | null {
  const school = student?.school;
  if (!school || typeof school !== 'object') return null;
  return school.activeEntranceExam ?? school.activeExam ?? null;
}

export interface ExamInfoInput {
  id?: string;
  studentClass?: unknown;
  queryType: 'cbt';
}

/** `input` of the exam query; absent values are left out rather than sent as null. */
export function examInfoInput(student: StudentRecord | null): ExamInfoInput {
  const id = examReference(student)?.id;
  const studentClass = student?.class?.class?.class;
  return { ...(id ? { id } : {}), ...(studentClass != null ? { studentClass } : {}), queryType: 'cbt' };
}

export interface PaperLine {
  id: string;
  subject: string;
  paper: string;
  questions: number;
}

export interface PaperTypeLine {
  id: string;
  time: number;
  type: string;
  papers: PaperLine[];
}

/** Every paper type in the server's order; `isActive` does not hide any. */
export function paperTypes(exam: ExamInfo | null): PaperTypeLine[] {
  return (exam?.types ?? []).map((t) => ({
    id: t.id,
    time: t.timeAllowed ?? 0,
    type: t.type ?? '',
    papers: (t.questions ?? []).map((p) => ({
      id: p.id,
      subject: p.subject?.name ?? '',
      paper: p.paper ?? '',
      questions: p.totalQuestions ?? 0,
    })),
  }));
}

export function findType(exam: ExamInfo | null, typeId: string | null): ExamPaperType | undefined {
  if (!typeId) return undefined;
  return (exam?.types ?? []).find((t) => t.id === typeId);
}

/**
 * The paper entries the student takes under a type. External candidates and entrance
 * exams take every paper: their subjects are not part of any curriculum list.
 */
export function questionIdsForType(
  exam: ExamInfo | null,
  typeId: string | null,
  student: StudentRecord | null,
): string[] {
  const type = findType(exam, typeId);
  if (!type) return [];
  const papers = type.questions ?? [];
  if (student?.isExternalCandidate || exam?.examCategory === 'ENTRANCE') return papers.map((p) => p.id);
  const subjectIds = new Set((student?.subjects ?? []).map((s) => s?.id).filter((id) => id != null));
  return papers.filter((p) => p.subject?.id != null && subjectIds.has(p.subject.id)).map((p) => p.id);
}

export function timeText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds || 0));
  return `Time: ${Math.floor(whole / 3600)} hrs ${Math.floor((whole % 3600) / 60)} mins`;
}

/** The record the briefing starts from; members in the order the briefing documents them. */
export function buildExamRecord(exam: ExamInfo, type: ExamPaperType, questionIds: string[]): ExamRecord {
  return {
    name: exam.name ?? undefined,
    instructions: exam.instructions ?? undefined,
    examId: exam.id,
    type: type.type ?? undefined,
    examTypeId: type.id,
    typeSettings: type.settings ?? null,
    cass: exam.cass,
    term: exam.term,
    settings: exam.settings ?? null,
    questionIds,
  };
}

export const START_MESSAGES = {
  noType: 'Select an exam to start',
  notRegistered:
    'You are not currently registered for any subjects under this paper type. Please contact your school administrator.',
  typeMissing: 'Could not find the selected exam type. Please try again.',
} as const;

/** Why Start is refused, checked in this order; null when the briefing may open. */
export function startRefusal(
  exam: ExamInfo | null,
  typeId: string | null,
  exhausted: boolean,
  max: number,
  questionIds: string[],
): string | null {
  if (!typeId) return START_MESSAGES.noType;
  if (exhausted) return exhaustedMessage(max);
  if (questionIds.length === 0) return START_MESSAGES.notRegistered;
  if (!findType(exam, typeId)) return START_MESSAGES.typeMissing;
  return null;
}
