// Word's fake lists: paragraphs carrying a typed bullet or number and an office list level
// become real nested lists.
import { commentsIn } from './pasteDom';
import { cleanStyle } from './pasteStyles';

/** A typed bullet: only bullet-like characters and whitespace. */
export const BULLET_MARKER = /^[\s·•§o▪■□◦●○\-–—*➢➤✓✔Ø]+$/;

/** A typed number such as "1.", "10)", "a.", "(b)", "iv.", "A)". */
export const NUMBER_MARKER = /^\(?(?:\d+|[a-z]{1,2}|[ivxlcdm]+)[.)]/i;

const LIST_STYLE = /mso-list:\s*l\d+\s+level(\d+)/i;
function listLevel(paragraph: Element): number | null {
  const style = paragraph.getAttribute('style') ?? '';
  const match = LIST_STYLE.exec(style);
  if (match) return Number(match[1]);
  if ((paragraph.getAttribute('class') ?? '').toLowerCase().includes('msolist')) return 1;
  return null;
}

/** Takes the typed bullet or number out of a list paragraph and returns it. */
function takeMarker(paragraph: Element): string {
  let marker = '';
  const ignored = Array.from(paragraph.querySelectorAll('span')).find((span) =>
    /mso-list:\s*ignore/i.test(span.getAttribute('style') ?? ''),
  );
  if (ignored) {
    marker = ignored.textContent ?? '';
    ignored.remove();
  } else {
    const comments = commentsIn(paragraph);
    const start = comments.findIndex((comment) => comment.data.includes('supportLists'));
    const end =
      start < 0 ? -1 : comments.findIndex((comment, index) => index > start && comment.data.includes('endif'));
    if (start >= 0 && end >= 0) {
      const range = paragraph.ownerDocument.createRange();
      range.setStartAfter(comments[start]);
      range.setEndBefore(comments[end]);
      marker = range.toString();
      range.deleteContents();
      comments[start].remove();
      comments[end].remove();
    }
  }
  return marker.replace(/\u00a0/g, ' ').trim();
}

function isSkippableBetweenItems(node: Node): boolean {
  if (node.nodeType === Node.COMMENT_NODE) return true;
  return node.nodeType === Node.TEXT_NODE && !(node.textContent ?? '').trim();
}

interface OpenList {
  level: number;
  element: HTMLElement;
  ordered: boolean;
}

const isRealList = (node: Node): boolean =>
  node instanceof Element && (node.localName === 'ul' || node.localName === 'ol');

/** The last item of a list, made when it has none. */
function lastItemOf(list: HTMLElement): Element {
  let lastItem = Array.from(list.children)
    .filter((child) => child.localName === 'li')
    .pop();
  if (!lastItem) {
    lastItem = list.ownerDocument.createElement('li');
    list.append(lastItem);
  }
  return lastItem;
}

/** Converts a run of list paragraphs, and the real sub-lists written between them, into one list tree. */
function convertRun(run: Element[]): void {
  const doc = run[0].ownerDocument;
  const container = doc.createElement('div');
  run[0].before(container);
  const stack: OpenList[] = [];
  for (const paragraph of run) {
    if (isRealList(paragraph)) {
      // A real sub-list between the paragraphs belongs to the item before it.
      lastItemOf(stack[stack.length - 1].element).append(paragraph);
      continue;
    }
    const level = listLevel(paragraph) ?? 1;
    const marker = takeMarker(paragraph);
    const ordered = marker !== '' && !BULLET_MARKER.test(marker) && NUMBER_MARKER.test(marker);
    while (stack.length && stack[stack.length - 1].level > level) stack.pop();
    const innermost = stack[stack.length - 1];
    if (innermost && innermost.level === level && innermost.ordered !== ordered) stack.pop();
    const top = stack[stack.length - 1];
    if (!top || top.level < level) {
      const list = doc.createElement(ordered ? 'ol' : 'ul');
      if (top) {
        lastItemOf(top.element).append(list);
      } else {
        container.append(list);
      }
      stack.push({ level, element: list, ordered });
    }
    const item = doc.createElement('li');
    const text = doc.createElement('p');
    text.append(...Array.from(paragraph.childNodes));
    const style = cleanStyle(paragraph.getAttribute('style') ?? '', 'p');
    if (style) text.setAttribute('style', style);
    item.append(text);
    stack[stack.length - 1].element.append(item);
    paragraph.remove();
  }
  container.replaceWith(...Array.from(container.childNodes));
}

/** Converts every run of Word's list paragraphs in the body. */
export function convertLists(body: HTMLElement): void {
  const converted = new Set<Element>();
  for (const paragraph of Array.from(body.querySelectorAll('p'))) {
    if (converted.has(paragraph) || !paragraph.isConnected || listLevel(paragraph) === null) continue;
    const run: Element[] = [paragraph];
    // Real lists join the run only when a list paragraph follows them.
    let between: Element[] = [];
    for (let node = paragraph.nextSibling; node; node = node.nextSibling) {
      if (isSkippableBetweenItems(node)) continue;
      if (node instanceof Element && node.localName === 'p' && listLevel(node) !== null) {
        run.push(...between, node);
        between = [];
        continue;
      }
      if (node instanceof Element && isRealList(node)) {
        between.push(node);
        continue;
      }
      break;
    }
    run.forEach((item) => converted.add(item));
    convertRun(run);
  }
}
