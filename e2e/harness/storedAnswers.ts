// The answers a reload of the page would find in its local storage: the answer list as last
// written whole, with the answers given since (kept beside it under their own key until the list
// is written again) put in their places. A function body, for the driver of either browser.
import { STORAGE_KEYS } from '../../src/store/storageKeys';

export const STORED_ANSWERS_BODY = `
const list = JSON.parse(localStorage.getItem(${JSON.stringify(STORAGE_KEYS.responses)}) ?? 'null');
const recent = JSON.parse(localStorage.getItem(${JSON.stringify(STORAGE_KEYS.recentAnswers)}) ?? '[]');
for (const [s, c, q, entry] of recent) {
  const slot = list?.[s]?.[c]?.[q];
  if (slot && String(slot.id) === String(entry.id)) list[s][c][q] = entry;
}
return list;`;
