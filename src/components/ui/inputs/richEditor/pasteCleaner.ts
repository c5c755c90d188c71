/**
 * Cleaning of word-processor clipboard HTML (Word, Google Docs) before the editor parses it:
 * typed list markers become real nested lists, office markup goes, only the formatting the editor
 * can hold is kept, and pictures the web view cannot load are removed and counted.
 */
import { commentsIn, unwrap } from './pasteDom';
import { convertLists } from './pasteLists';
import { nestRealLists } from './pasteNesting';
import { cleanAttributes } from './pasteStyles';

export { BULLET_MARKER, NUMBER_MARKER } from './pasteLists';
export { cleanStyle, DROP_ATTRS, KEEP_STYLES } from './pasteStyles';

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

/** Turns revealed and hidden conditional blocks into something an HTML parser keeps or drops whole. */
function prepareRaw(html: string): string {
  return html
    .replace(/<!--\[if [^\]]*\]>[\s\S]*?<!\[endif\]-->/gi, '')
    .replace(/<!\[if !supportLists\]>/gi, '<!--[if !supportLists]-->')
    .replace(/<!\[if [^\]]*\]>/gi, '')
    .replace(/<!\[endif\]>/gi, '<!--[endif]-->');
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

/** Cleans word-processor HTML into editor-friendly HTML and counts the pictures it had to drop. */
export function cleanPastedHtml(html: string): CleanedPaste {
  const doc = new DOMParser().parseFromString(prepareRaw(html ?? ''), 'text/html');
  const body = doc.body;
  doc.querySelectorAll('style, meta, link, title, xml, script').forEach((element) => element.remove());
  Array.from(body.querySelectorAll('b'))
    .filter((bold) => (bold.getAttribute('id') ?? '').startsWith('docs-internal-guid'))
    .forEach(unwrap);
  convertLists(body);
  nestRealLists(body);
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
