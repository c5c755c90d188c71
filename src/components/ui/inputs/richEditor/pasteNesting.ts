// Real HTML lists as the office programs write them, made into lists the editor nests properly.
// Google Docs and Word put a sub-list directly inside its parent list, beside the items rather
// than inside one; a jump of several levels gives lists inside lists with no item between; a copy
// that starts inside a deep item opens with a sub-list before any item; and an item may hold
// nothing but its sub-list. Left alone these paste as empty bullets or lose their nesting.
import { unwrap } from './pasteDom';

const isList = (node: Element | null): node is HTMLElement => node?.localName === 'ul' || node?.localName === 'ol';
const isItem = (node: Element | null): node is HTMLElement => node?.localName === 'li';

/** Whether an item holds anything of its own besides its sub-lists: text, a picture, a formula. */
function hasOwnContent(item: Element): boolean {
  return Array.from(item.childNodes).some((node) => {
    if (node.nodeType === Node.TEXT_NODE) return (node.textContent ?? '').replace(/\u00a0/g, ' ').trim() !== '';
    if (!(node instanceof Element) || isList(node)) return false;
    if (node.querySelector('img, [data-latex], math, hr') || /^(img|hr|math)$/.test(node.localName)) return true;
    return (node.textContent ?? '').replace(/\u00a0/g, ' ').trim() !== '';
  });
}

/** Puts `list` at the end of `item`, joining the item's own last sub-list when it is of the same kind. */
function nestInto(item: Element, list: HTMLElement): void {
  const last = item.lastElementChild;
  if (last && last !== list && last.localName === list.localName) {
    last.append(...Array.from(list.childNodes));
    list.remove();
  } else {
    item.append(list);
  }
}

/**
 * One pass over a list's own children: a sub-list beside the items goes into the item before it;
 * one with no item before it (the copy began inside it) gives its items to this list; an item
 * with nothing of its own hands its sub-lists to the item before it, or to this list, and goes.
 * Returns whether anything moved.
 */
function tidyOnce(list: HTMLElement): boolean {
  for (const child of Array.from(list.children)) {
    const before = child.previousElementSibling;
    if (isList(child)) {
      if (isItem(before)) nestInto(before, child);
      else unwrap(child);
      return true;
    }
    if (isItem(child) && !hasOwnContent(child)) {
      const lists = Array.from(child.children).filter(isList);
      if (isItem(before)) lists.forEach((sub) => nestInto(before, sub));
      else child.before(...lists.flatMap((sub) => Array.from(sub.childNodes)));
      child.remove();
      return true;
    }
  }
  return false;
}

/** Nests every list of the body properly and leaves no item empty. */
export function nestRealLists(body: HTMLElement): void {
  // Outer lists first: what a pass moves out of an inner list lands in its parent before that
  // parent is looked at again, and a list emptied by the moves is dropped.
  for (let list = body.querySelector<HTMLElement>('ul, ol'); list;) {
    while (tidyOnce(list));
    const next = nextList(body, list);
    if (!list.querySelector('li')) list.remove();
    list = next;
  }
}

/** The first list after `list` in document order (inside it or after it). */
function nextList(body: HTMLElement, list: HTMLElement): HTMLElement | null {
  const all = Array.from(body.querySelectorAll<HTMLElement>('ul, ol'));
  return all[all.indexOf(list) + 1] ?? null;
}
