// The calculator's and the notes pad's values are one student's scratch work. They stay for that
// student (across papers, reloads and a sign-in again) and are never shown to another student
// who signs in on this computer: signing in as anybody else removes them first.
import { STORAGE_KEYS } from './storageKeys';

/** The keys of the scratch work (the tools' window layouts are nobody's and stay). */
export const SCRATCH_KEYS = [
  STORAGE_KEYS.calcExpr,
  STORAGE_KEYS.calcResult,
  STORAGE_KEYS.calcMemory,
  STORAGE_KEYS.calcAngleMode,
  STORAGE_KEYS.studentNotes,
] as const;

/** The id of the student record stored on this computer (the one signed in last), or ''. */
function storedStudentId(): string {
  try {
    const id = (JSON.parse(localStorage.getItem(STORAGE_KEYS.student) ?? 'null') as { id?: unknown } | null)?.id;
    return typeof id === 'string' || typeof id === 'number' ? String(id) : '';
  } catch {
    return '';
  }
}

/**
 * Whose scratch work is stored: the marked owner, or, stored by a build that marked no owner,
 * the student stored as signed in here (whose work it is, since a sign-out removes it).
 */
function scratchOwner(): string {
  return localStorage.getItem(STORAGE_KEYS.scratchOwner) ?? storedStudentId();
}

/**
 * Makes `studentId` the owner of the scratch work stored on this computer: when it belonged to
 * someone else (or to nobody known), it is removed. Never throws: a refused write of the owner
 * only means the same student's scratch work is removed at their next sign-in too.
 */
export function claimScratchWork(studentId: string | number | null | undefined): void {
  const id = studentId === null || studentId === undefined ? '' : String(studentId);
  try {
    const owner = scratchOwner();
    if (id && owner === id) {
      if (localStorage.getItem(STORAGE_KEYS.scratchOwner) !== id) localStorage.setItem(STORAGE_KEYS.scratchOwner, id);
      return;
    }
    for (const key of SCRATCH_KEYS) localStorage.removeItem(key);
    if (id) localStorage.setItem(STORAGE_KEYS.scratchOwner, id);
    else localStorage.removeItem(STORAGE_KEYS.scratchOwner);
  } catch (error) {
    console.warn('Could not mark whose scratch work is stored:', error);
  }
}
