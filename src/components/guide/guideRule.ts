import type { StudentRecord } from '../../store/types';

/** A signed-in student sees the guide when they are an exam-code candidate or have not seen it. */
export function guideWanted(student: StudentRecord | null | undefined): boolean {
  if (!student?.id) return false;
  return student.isExternalCandidate === true || student.hasSeenExamGuide !== true;
}

/** The guide never covers the paper being sat. */
export const GUIDE_FREE_ROUTES: readonly string[] = ['/exam'];
