// This computer's copies of a student's preferences: the last known values, and a change the
// server has not accepted yet (sent again later). A copy that cannot be read or parsed counts as
// absent; a refused write is ignored, since the shown values stay in memory.
import { examPreferencesKey, unsentPreferencesKey } from '../../store/storageKeys';
import { cleanPatch, type ExamPreferences, type PreferencesPatch } from './examPreferences';

function readPatch(key: string): PreferencesPatch | null {
  try {
    const text = localStorage.getItem(key);
    if (text === null) return null;
    return cleanPatch(JSON.parse(text));
  } catch {
    return null;
  }
}

function writeValue(key: string, value: object | null): void {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, JSON.stringify(value));
  } catch {
    /* the values stay shown; the server holds them once sent */
  }
}

export const readLocalPreferences = (studentId: string) => readPatch(examPreferencesKey(studentId));
export const writeLocalPreferences = (studentId: string, prefs: ExamPreferences) =>
  writeValue(examPreferencesKey(studentId), prefs);

export const readUnsentPreferences = (studentId: string) => {
  const patch = readPatch(unsentPreferencesKey(studentId));
  return patch && Object.keys(patch).length > 0 ? patch : null;
};
export const writeUnsentPreferences = (studentId: string, patch: PreferencesPatch | null) =>
  writeValue(unsentPreferencesKey(studentId), patch);
