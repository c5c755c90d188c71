// What makes a layer modal in the page: everything outside it inert (no pointer, keyboard or
// assistive-technology access), and the focus inside it.

const FOCUSABLE = [
  'button:not([disabled])',
  'a[href]',
  'input:not([disabled])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[contenteditable="true"]',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

/**
 * Makes every element outside `layer` inert: the siblings of the layer and of each of its
 * ancestors up to the body, live regions (`data-live-region`) excepted. Returns the undo, which clears only what this call set.
 */
export function makeOthersInert(layer: Element): () => void {
  const set: Element[] = [];
  for (let node: Element | null = layer; node && node !== document.body; node = node.parentElement) {
    const parent: Element | null = node.parentElement;
    if (!parent) break;
    for (const sibling of Array.from<Element>(parent.children)) {
      if (sibling === node || sibling.hasAttribute('inert') || sibling.tagName === 'SCRIPT') continue;
      // A live region holds no controls; left out, it can still speak while the layer is up.
      if (sibling.hasAttribute('data-live-region')) continue;
      sibling.setAttribute('inert', '');
      set.push(sibling);
    }
  }
  return () => {
    for (const element of set) element.removeAttribute('inert');
  };
}

/** Moves the focus to the layer's first control, or to the layer itself when it has none. */
export function focusInto(layer: HTMLElement): void {
  const first = layer.querySelector<HTMLElement>(FOCUSABLE);
  if (first) {
    first.focus();
    return;
  }
  if (!layer.hasAttribute('tabindex')) layer.setAttribute('tabindex', '-1');
  layer.focus();
}
