/**
 * Fills local storage until it refuses a write, down to single characters, so that the next
 * write of any size fails for real. Returns the keys it added, for `freeStorage`.
 */
export function fillStorage(): string[] {
  const added: string[] = [];
  const chunk = 'x'.repeat(100_000);
  for (let i = 0; ; i++) {
    try {
      localStorage.setItem(`filler${i}`, chunk);
      added.push(`filler${i}`);
    } catch {
      break;
    }
  }
  for (let size = 50_000; size >= 1; size = Math.floor(size / 2)) {
    try {
      localStorage.setItem(`small${size}`, 'x'.repeat(size));
      added.push(`small${size}`);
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
