// The calculator's and the notes pad's own keys. These values are the student's scratch work, not
// the paper: a refused write leaves the tool working from memory, and the caller learns of it.

export function readToolValue(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Stores `value` (null removes the key); false when local storage refused it. */
export function writeToolValue(key: string, value: string | null): boolean {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
    return true;
  } catch (error) {
    console.warn(`Could not store ${key}:`, error);
    return false;
  }
}
