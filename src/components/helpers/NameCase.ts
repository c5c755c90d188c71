const capitalise = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

/**
 * Capitalises each word of a name. Given a second argument it switches to the casing
 * of class names: a name of five characters or fewer ("jss1", "ss 2") is put in
 * capitals, a longer one is capitalised word by word keeping its spacing.
 */
export function NameCase(text?: string | null, abbreviate?: unknown): string {
  if (text === undefined || text === null) return 'Nill';
  const raw = String(text);
  if (abbreviate === undefined) {
    return raw.trim().toLowerCase().split(' ').filter(Boolean).map(capitalise).join(' ');
  }
  if (raw.length > 5) {
    return raw.trim().toLowerCase().split(' ').map(capitalise).join(' ');
  }
  return raw.trim().toUpperCase();
}

export default NameCase;
