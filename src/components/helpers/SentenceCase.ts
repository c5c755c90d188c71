/** Lower-cases a text and capitalises the first letter of each sentence ("the end. next" → "The end. Next"). */
export function SentenceCase(text?: string | null): string {
  if (text === undefined || text === null) return 'Nill';
  return String(text)
    .toLowerCase()
    .split('. ')
    .map((piece) => piece.charAt(0).toUpperCase() + piece.slice(1))
    .join('. ');
}

export default SentenceCase;
