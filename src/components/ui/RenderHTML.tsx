import { useLayoutEffect, useMemo, useRef, type RefObject } from 'react';
import DOMPurify from 'dompurify';
import '../styles/ui/RenderHTML.css';

type DrawFormula = typeof import('./drawFormula').drawFormula;

let drawFormula: DrawFormula | null = null;
let drawerLoading: Promise<DrawFormula> | null = null;

function loadDrawer(): Promise<DrawFormula> {
  drawerLoading ??= import('./drawFormula').then(
    (module) => (drawFormula = module.drawFormula),
    (error: unknown) => {
      drawerLoading = null; // a later pass may try again
      throw error;
    },
  );
  return drawerLoading;
}

/** Question HTML sometimes arrives entity-escaped; turn it back into markup before sanitising. */
export function repairEscapedMarkup(text: string): string {
  return text
    .replace(/&quot;|&#34;/g, '"')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>');
}

// Our own sanitiser instance with DOMPurify's default settings. Its one addition:
// default settings keep inline styles, so a style holding a script URL (inert in
// today's engines, but still a script URL left in the page) loses that attribute.
const sanitizer = DOMPurify(window);
sanitizer.addHook('uponSanitizeAttribute', (_node, data) => {
  if (data.attrName === 'style' && /javascript:|expression\s*\(/i.test(data.attrValue.replace(/[\s\\]/g, ''))) {
    data.keepAttr = false;
  }
});

/** Sanitised HTML (DOMPurify, default settings) in the form React's inner-HTML insertion takes. */
export function purify(html: string): { __html: string } {
  return { __html: sanitizer.sanitize(html) };
}

/** Formula markers under `root` that still need drawing, in document order. */
function pendingFormulas(root: ParentNode): Element[] {
  const pending: Element[] = [];
  root.querySelectorAll('[data-latex]').forEach((element) => {
    // The live answer editor draws its own formulas.
    if (element.parentElement?.closest('.ProseMirror')) return;
    const latex = element.getAttribute('data-latex') ?? '';
    if (!latex.trim() || element.getAttribute('data-math-drawn') === latex) return;
    pending.push(element);
  });
  return pending;
}

function drawAll(elements: Element[], draw: DrawFormula) {
  for (const element of elements) {
    const latex = element.getAttribute('data-latex') ?? '';
    const block = element.getAttribute('data-type') === 'block-math' || element.tagName === 'DIV';
    draw(element, latex, block);
    element.setAttribute('data-math-drawn', latex);
  }
}

/**
 * Draws every formula marker under `root` with KaTeX, once per element and LaTeX
 * value. Synchronous once the formula library has loaded; the first call loads it
 * and draws when it arrives (the returned promise settles then).
 */
export function renderMathIn(root: ParentNode | null | undefined): Promise<void> {
  if (!root || typeof (root as ParentNode).querySelectorAll !== 'function') return Promise.resolve();
  const pending = pendingFormulas(root);
  if (pending.length === 0) return Promise.resolve();
  if (drawFormula) {
    drawAll(pending, drawFormula);
    return Promise.resolve();
  }
  return loadDrawer().then(
    // Look again: the content may have changed while the library loaded.
    (draw) => drawAll(pendingFormulas(root), draw),
    (error: unknown) => {
      console.error('Formula drawing unavailable:', error);
      for (const element of pendingFormulas(root)) element.textContent = element.getAttribute('data-latex') ?? '';
    },
  );
}

/** Draws the formulas inside `ref` after every change of `html`. */
export function useMathRendering(ref: RefObject<Element | null>, html: unknown): void {
  useLayoutEffect(() => {
    void renderMathIn(ref.current);
  }, [ref, html]);
}

export interface RenderHTMLProps {
  text?: string | null;
  className?: string;
  /** For a label elsewhere that points at this text. */
  id?: string;
}

/** Shows question or answer HTML: repaired, sanitised, inserted, formulas drawn. */
export function RenderHTML({ text, className, id }: RenderHTMLProps) {
  const ref = useRef<HTMLDivElement>(null);
  const html = text === undefined || text === null ? null : repairEscapedMarkup(String(text));
  const inner = useMemo(() => (html === null ? undefined : purify(html)), [html]);
  useMathRendering(ref, html);
  return <div id={id} ref={ref} className={className ? `text ${className}` : 'text'} dangerouslySetInnerHTML={inner} />;
}

export default RenderHTML;
