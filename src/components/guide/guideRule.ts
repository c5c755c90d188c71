import type { StudentRecord } from '../../store/types';

/** A signed-in student sees the guide when they are an exam-code candidate or have not seen it. */
export function guideWanted(student: StudentRecord | null | undefined): boolean {
  if (!student?.id) return false;
  return student.isExternalCandidate === true || student.hasSeenExamGuide !== true;
}

/** The guide never covers the paper being sat. */
export const GUIDE_FREE_ROUTES: readonly string[] = ['/exam'];

/**
 * The sign-in screen: the guide opens only after a sign-in, for the student who signed in. The
 * record stored there is the previous student's (the app was closed without a sign-out), and
 * the one about to sign in may be anybody.
 */
export const SIGN_IN_ROUTE = '/';
