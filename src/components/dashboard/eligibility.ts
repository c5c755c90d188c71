import type { StudentRecord } from '../../store/types';
import type { ExamInfo, IdRecord } from './types';

// Mirrors the server's own check at session start, in the same order, so that a
// blocked student sees why before pressing Start. The server remains the gate.

export const EXCLUDED_MESSAGE =
  'Your school has removed you from the list of students taking this exam. Please speak to your invigilator.';
export const NOT_ALLOWED_MESSAGE =
  'You are not on the list of students registered for this exam. Please speak to your invigilator.';
export const WRONG_CLASS_MESSAGE = 'This exam is not for your class.';

const hasId = (list: IdRecord[] | null | undefined, id: unknown) =>
  id != null && (list ?? []).some((entry) => entry?.id === id);

export function ineligibleReason(exam: ExamInfo | null, student: StudentRecord | null): string | null {
  if (!exam) return null;
  const access = exam.settings?.access;
  if (!access) return null;
  const studentId = student?.id;
  if (hasId(access.excludedStudents, studentId)) return EXCLUDED_MESSAGE;
  if (student?.isExternalCandidate) return null;
  if ((access.allowedStudents ?? []).length > 0 && !hasId(access.allowedStudents, studentId))
    return NOT_ALLOWED_MESSAGE;
  const classId = student?.class?.class?.id;
  if ((access.allowedClasses ?? []).length > 0 && !hasId(access.allowedClasses, classId)) return WRONG_CLASS_MESSAGE;
  return null;
}
