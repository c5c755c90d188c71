/**
 * Writes several local-storage keys as one change: when storage refuses a write (it is full,
 * say), the keys written before it get their old text back (or are removed again) and the
 * error is thrown on, so an action that fails leaves storage exactly as its slice stays.
 */
export function writeKeys(entries: ReadonlyArray<readonly [key: string, text: string]>): void {
  const written: Array<[string, string | null]> = [];
  try {
    for (const [key, text] of entries) {
      const before = localStorage.getItem(key);
      localStorage.setItem(key, text);
      written.push([key, before]);
    }
  } catch (error) {
    for (const [key, before] of written.reverse()) {
      try {
        if (before === null) localStorage.removeItem(key);
        else localStorage.setItem(key, before);
      } catch (undoError) {
        // Putting back a value that fitted before rarely fails; say so rather than hide it.
        console.error('Could not restore a stored value after a refused write:', key, undoError);
      }
    }
    throw error;
  }
}

/** The text an action stores for a value: its JSON (undefined is kept as the text "undefined",
 * which the safe reader drops at the next start). */
export const jsonText = (value: unknown): string => String(JSON.stringify(value));
