// A change the server did not accept stays on this computer and is sent again: when the server
// is heard from, when the connection comes back and at the next start. One send per student at
// a time, so two screens (or a reply and an `online` event) never send it twice at once.
import type { PreferencesApi } from './preferencesApi';
import { joinPatches, type PreferencesPatch } from './examPreferences';
import { readUnsentPreferences, writeUnsentPreferences } from './preferenceStore';

const inFlight = new Set<string>();

/** Adds the patch to what is still to be sent for the student. */
export function holdUnsent(studentId: string, patch: PreferencesPatch): void {
  writeUnsentPreferences(studentId, joinPatches(readUnsentPreferences(studentId), patch));
}

/** The server took `patch`: forget each of its fields that no later change has replaced. */
export function releaseSent(studentId: string, patch: PreferencesPatch): void {
  const unsent = readUnsentPreferences(studentId);
  if (!unsent) return;
  const rest: PreferencesPatch = { ...unsent };
  for (const [field, value] of Object.entries(patch) as Array<[keyof PreferencesPatch, boolean]>) {
    if (rest[field] === value) delete rest[field];
  }
  writeUnsentPreferences(studentId, Object.keys(rest).length > 0 ? rest : null);
}

/** Sends what is still unsent for the student, if anything; true when the server took it. */
export async function sendUnsent(api: PreferencesApi, studentId: string): Promise<boolean> {
  const unsent = readUnsentPreferences(studentId);
  if (!unsent || inFlight.has(studentId)) return false;
  inFlight.add(studentId);
  try {
    await api.save(unsent);
    releaseSent(studentId, unsent);
    return true;
  } catch (error) {
    console.warn('[useExamPreferences] save failed:', error instanceof Error ? error.message : String(error));
    return false;
  } finally {
    inFlight.delete(studentId);
  }
}
