// The bearer token lives only in local storage, never in the store. Sign-in writes it, the
// GraphQL client and the route guards read it, sign-out removes it: all through here.
import { STORAGE_KEYS } from './storageKeys';

/** The stored token, or null when there is none or storage cannot be read. Never throws. */
export function readToken(): string | null {
  try {
    return localStorage.getItem(STORAGE_KEYS.token);
  } catch {
    return null;
  }
}

/**
 * Keeps the token exactly as the server returned it (plain text, not JSON). A refused write
 * throws: a sign-in that cannot keep its token must not go on as if it had.
 */
export function storeToken(token: string): void {
  localStorage.setItem(STORAGE_KEYS.token, token);
}

/** Forgets the token; storage that cannot be reached has nothing to forget. Never throws. */
export function removeToken(): void {
  try {
    localStorage.removeItem(STORAGE_KEYS.token);
  } catch {
    /* storage unavailable: nothing to remove */
  }
}
