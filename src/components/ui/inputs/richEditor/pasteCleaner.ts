/**
 * Cleaning of word-processor clipboard HTML (Word, Google Docs) before the editor parses it:
 * typed list markers become real nested lists, office markup goes, only the formatting the editor
 * can hold is kept, and pictures the web view cannot load are removed and counted.
 */

/** Style declarations that survive cleaning. */
export const KEEP_STYLES: readonly string[] = [
  'color',
  'background-color',
  'font-weight',
  'font-style',
  'text-decoration',
  'text-decoration-line',
  'text-align',
  'font-size',
  'vertical-align',
];

/** Attributes removed from every element. */
export const DROP_ATTRS: readonly string[] = [
  'class',
  'lang',
  'width',
  'height',
  'border',
  'cellspacing',
  'cellpadding',
  'valign',
  'nowrap',
  'align',
  'id',
  'dir',
  'face',
  'size',
];

/** A typed bullet: only bullet-like characters and whitespace. */
export const BULLET_MARKER = /^[\s·•§o▪■□◦●○\-–—*➢➤✓✔Ø]+$/;

/** A typed number such as "1.", "10)", "a.", "(b)", "iv.", "A)". */
export const NUMBER_MARKER = /^\(?(?:\d+|[a-z]{1,2}|[ivxlcdm]+)[.)]/i;

const DEFAULT_COLOURS = new Set(['windowtext', 'auto', 'black', '#000000', '#000', 'inherit', 'initial']);
const BLACK_RGB = /^rgb\(0,\s*0,\s*0\)$/i;
const BLANK_BACKGROUNDS = new Set(['transparent', 'white', '#fff', '#ffffff', 'window', 'none']);
const FONT_SIZE = /^(\d+(?:\.\d+)?|\.\d+)\s*(pt|px)$/i;
const LIST_STYLE = /mso-list:\s*l\d+\s+level(\d+)/i;
const OFFICE_MARKERS = /urn:schemas-microsoft-com|class="?mso|mso-|docs-internal-guid/i;

export interface CleanedPaste {
  html: string;
  droppedImages: number;
}

/** Whether clipboard HTML comes from a word processor and should be cleaned. */
export function isOfficeHtml(html: string | null | undefined): boolean {
  if (!html) return false;
  return OFFICE_MARKERS.test(html);
}

function cleanFontSize(value: string): string | null {
  const match = FONT_SIZE.exec(value);
  if (!match) return null;
  const number = Number(match[1]);
  const points = match[2].toLowerCase() === 'px' ? number * 0.75 : number;
  // Body-sized text is left to the editor's own size.
  if (points >= 10 && points <= 12.5) return null;
  return `${Math.round(points * 4) / 3}px`;
}

/** Keeps only the declarations the editor can hold, for an element with the given tag. */
export function cleanStyle(style: string, tag: string): string {
  const kept: string[] = [];
  const tagName = tag.toLowerCase();
  for (const piece of style.split(';')) {
    const colon = piece.indexOf(':');
    if (colon < 0) continue;
    let name = piece.slice(0, colon).trim().toLowerCase();
    let value = piece.slice(colon + 1).trim();
    if (!name || !value) continue;
    value = value.replace(/\s*!important/i, '');
    if (name === 'background' || name === 'mso-highlight') name = 'background-color';
    if (!KEEP_STYLES.includes(name)) continue;
    const lower = value.toLowerCase();
    if (name === 'color' && (DEFAULT_COLOURS.has(lower) || BLACK_RGB.test(value))) continue;
    if (name === 'background-color' && BLANK_BACKGROUNDS.has(lower)) continue;
    if (name === 'text-align' && tagName !== 'p' && (lower === 'left' || lower === 'start' || lower === 'justify'))
      continue;
    if (name === 'font-weight' && (lower === 'normal' || lower === '400')) continue;
    if (name === 'font-style' && lower === 'normal') continue;
    if (name === 'text-decoration' && lower === 'none') continue;
    if (name === 'font-size') {
      const size = cleanFontSize(value);
      if (size === null) continue;
      value = size;
    }
    kept.push(`${name}: ${value}`);
  }
  return kept.join('; ');
}

/** Turns revealed and hidden conditional blocks into something an HTML parser keeps or drops whole. */
function prepareRaw(html: string): string {
  return html
    .replace(/<!--\[if [^\]]*\]>[\s\S]*?<!\[endif\]-->/gi, '')
    .replace(/<!\[if !supportLists\]>/gi, '<!--[if !supportLists]-->')
    .replace(/<!\[if [^\]]*\]>/gi, '')
    .replace(/<!\[endif\]>/gi, '<!--[endif]-->');
}

function unwrap(element: Element): void {
  element.replaceWith(...Array.from(element.childNodes));
}

function listLevel(paragraph: Element): number | null {
  const style = paragraph.getAttribute('style') ?? '';
  const match = LIST_STYLE.exec(style);
  if (match) return Number(match[1]);
  if ((paragraph.getAttribute('class') ?? '').toLowerCase().includes('msolist')) return 1;
  return null;
}

function commentsIn(root: Node): Comment[] {
  const doc = root.ownerDocument ?? (root as Document);
  const walker = doc.createTreeWalker(root, NodeFilter.SHOW_COMMENT);
  const found: Comment[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) found.push(node as Comment);
  return found;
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

function convertRun(run: Element[]): void {
  const doc = run[0].ownerDocument;
  const container = doc.createElement('div');
  run[0].before(container);
  const stack: OpenList[] = [];
  for (const paragraph of run) {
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
        let lastItem = Array.from(top.element.children)
          .filter((child) => child.localName === 'li')
          .pop();
        if (!lastItem) {
          lastItem = doc.createElement('li');
          top.element.append(lastItem);
        }
        lastItem.append(list);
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

function convertLists(body: HTMLElement): void {
  const converted = new Set<Element>();
  for (const paragraph of Array.from(body.querySelectorAll('p'))) {
    if (converted.has(paragraph) || !paragraph.isConnected || listLevel(paragraph) === null) continue;
    const run: Element[] = [paragraph];
    for (let node = paragraph.nextSibling; node; node = node.nextSibling) {
      if (isSkippableBetweenItems(node)) continue;
      if (node instanceof Element && node.localName === 'p' && listLevel(node) !== null) {
        run.push(node);
        continue;
      }
      break;
    }
    run.forEach((item) => converted.add(item));
    convertRun(run);
  }
}

function isUnloadablePicture(src: string | null): boolean {
  if (!src) return true;
  return /^(file:|cid:|blob:)/i.test(src) || /^[a-z]:\\/i.test(src);
}

/** Removes office elements; returns how many pictures went with them. */
function removeOfficeElements(body: HTMLElement): number {
  let dropped = 0;
  for (const element of Array.from(body.querySelectorAll('*'))) {
    const tag = element.localName.toLowerCase();
    if (!tag.includes(':') || !body.contains(element)) continue;
    if (tag.startsWith('v:') || tag.startsWith('w:')) {
      if (tag === 'v:shape') dropped += 1;
      dropped += Array.from(element.querySelectorAll('*')).filter(
        (inner) => inner.localName.toLowerCase() === 'v:shape',
      ).length;
      element.remove();
    } else if (tag === 'o:p') {
      const text = element.textContent ?? '';
      if (text.replace(/\u00a0/g, ' ').trim()) element.replaceWith(text);
      else element.remove();
    } else {
      unwrap(element);
    }
  }
  return dropped;
}

function cleanAttributes(body: HTMLElement): void {
  for (const element of Array.from(body.querySelectorAll('*'))) {
    const style = element.getAttribute('style');
    if (style !== null) {
      const cleaned = cleanStyle(style, element.localName);
      if (cleaned) element.setAttribute('style', cleaned);
      else element.removeAttribute('style');
    }
    const align = (element.getAttribute('align') ?? '').toLowerCase();
    if (['center', 'right', 'justify'].includes(align)) {
      const current = element.getAttribute('style') ?? '';
      if (!current.includes('text-align')) {
        element.setAttribute('style', current ? `${current}; text-align: ${align}` : `text-align: ${align}`);
      }
    }
    for (const name of DROP_ATTRS) element.removeAttribute(name);
  }
}

/** Cleans word-processor HTML into editor-friendly HTML and counts the pictures it had to drop. */
export function cleanPastedHtml(html: string): CleanedPaste {
  const doc = new DOMParser().parseFromString(prepareRaw(html ?? ''), 'text/html');
  const body = doc.body;
  doc.querySelectorAll('style, meta, link, title, xml, script').forEach((element) => element.remove());
  Array.from(body.querySelectorAll('b'))
    .filter((bold) => (bold.getAttribute('id') ?? '').startsWith('docs-internal-guid'))
    .forEach(unwrap);
  convertLists(body);
  commentsIn(body).forEach((comment) => comment.remove());

  let droppedImages = 0;
  for (const image of Array.from(body.querySelectorAll('img'))) {
    if (isUnloadablePicture(image.getAttribute('src'))) {
      image.remove();
      droppedImages += 1;
    }
  }
  droppedImages += removeOfficeElements(body);
  cleanAttributes(body);
  for (const element of Array.from(body.querySelectorAll('span, font'))) {
    if (element.attributes.length === 0) unwrap(element);
  }
  return { html: body.innerHTML, droppedImages };
}
