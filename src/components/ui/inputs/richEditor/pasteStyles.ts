// The formatting a pasted text keeps: the style declarations the editor can hold, cleaned, and
// the office attributes dropped from every element.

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

const DEFAULT_COLOURS = new Set(['windowtext', 'auto', 'black', '#000000', '#000', 'inherit', 'initial']);
const BLACK_RGB = /^rgb\(0,\s*0,\s*0\)$/i;
const BLANK_BACKGROUNDS = new Set(['transparent', 'white', '#fff', '#ffffff', 'window', 'none']);
const FONT_SIZE = /^(\d+(?:\.\d+)?|\.\d+)\s*(pt|px)$/i;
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

/** Cleans every element's style, turns `align` into a text alignment and drops DROP_ATTRS. */
export function cleanAttributes(body: HTMLElement): void {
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
