import { STORAGE_KEYS } from '../store/storageKeys';
import type { ExamRecord, StudentRecord } from '../store/types';

/** Signed in: a student value in the store (the empty record counts) and a stored, non-empty token. */
export function isSignedIn(student: StudentRecord | null | undefined): boolean {
  let token: string | null = null;
  try {
    token = localStorage.getItem(STORAGE_KEYS.token);
  } catch {
    token = null;
  }
  return student !== null && student !== undefined && !!token;
}

/** An exam is loaded when its record has a non-empty name. */
export function hasLoadedExam(exam: ExamRecord | null | undefined): boolean {
  return Boolean(exam?.name);
}
