/**
 * Fills local storage until it refuses a write, down to single characters, so that the next
 * write of any size fails for real. Returns the keys it added (each starting with `prefix`), for
 * `freeStorage`.
 */
export function fillStorage(prefix = 'filler'): string[] {
  const added: string[] = [];
  const chunk = 'x'.repeat(100_000);
  for (let i = 0; ; i++) {
    try {
      localStorage.setItem(`${prefix}${i}`, chunk);
      added.push(`${prefix}${i}`);
    } catch {
      break;
    }
  }
  for (let size = 50_000; size >= 1; size = Math.floor(size / 2)) {
    try {
      localStorage.setItem(`${prefix}small${size}`, 'x'.repeat(size));
      added.push(`${prefix}small${size}`);
    } catch {
      /* try a smaller piece */
    }
  }
  return added;
}

/** Removes what `fillStorage` added. */
export function freeStorage(keys: readonly string[]): void {
  for (const key of keys) localStorage.removeItem(key);
}
