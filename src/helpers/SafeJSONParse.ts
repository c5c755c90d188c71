/**
 * Reads a JSON value from local storage without ever throwing: an absent key gives
 * the fallback, a damaged value is removed and gives the fallback. The store is
 * created before anything is drawn, so a throw here would leave an empty window.
 */
export function safeParseLocalStorage<T>(key: string, fallback: T): T {
  let raw: string | null;
  try {
    raw = localStorage.getItem(key);
  } catch {
    return fallback;
  }
  if (raw === null) return fallback;
  try {
    return JSON.parse(raw) as T;
  } catch {
    try {
      localStorage.removeItem(key);
    } catch {
      /* storage unavailable: the fallback is all we can give */
    }
    return fallback;
  }
}
