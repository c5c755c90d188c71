import { readToken } from '../store/token';
import type { ExamRecord, StudentRecord } from '../store/types';

/** Signed in: a student value in the store (the empty record counts) and a stored, non-empty token. */
export function isSignedIn(student: StudentRecord | null | undefined): boolean {
  return student !== null && student !== undefined && !!readToken();
}

/** An exam is loaded when its record has a non-empty name. */
export function hasLoadedExam(exam: ExamRecord | null | undefined): boolean {
  return Boolean(exam?.name);
}
