// The stored text of an answer list, exactly as JSON.stringify writes it, built from the texts of
// its parts kept from earlier writes. The store never changes a list in place: an answer gives a
// new list, a new list for its subject and for its section and a new entry, and keeps every other
// part as it was. So one answer costs the text of one entry and the joins of one section, one
// subject and the whole list, however long the paper or its sections.

// Texts by the object they were made from; a part no longer held by the store goes with its text.
const texts = new WeakMap<object, string>();

// JSON.stringify writes null for an array item it cannot write (undefined, a function).
const itemText = (value: unknown): string => JSON.stringify(value) ?? 'null';

// The list, its subjects and their sections are arrays; below them are the answer entries.
const ARRAY_LEVELS = 3;

function partText(value: unknown, level: number): string {
  if (value === null || typeof value !== 'object') return itemText(value);
  const known = texts.get(value);
  if (known !== undefined) return known;
  const text = Array.isArray(value) && level < ARRAY_LEVELS ? arrayText(value, level + 1) : itemText(value);
  texts.set(value, text);
  return text;
}

function arrayText(items: readonly unknown[], level: number): string {
  // An index loop, not map: a hole in the array is written as null, as JSON.stringify does.
  let text = '[';
  for (let i = 0; i < items.length; i += 1) {
    if (i > 0) text += ',';
    text += partText(items[i], level);
  }
  return `${text}]`;
}

/**
 * JSON.stringify(list), character for character, for a list the store holds (never changed in
 * place once written). Anything but an array is written whole.
 */
export function responsesText(list: unknown): string {
  return Array.isArray(list) ? arrayText(list, 1) : String(JSON.stringify(list));
}
