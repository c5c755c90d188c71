import katex from 'katex';
import 'katex/dist/katex.min.css';

/**
 * Draws one formula into `element`. Loaded on demand with the KaTeX library and its
 * stylesheet (and fonts), so screens without formulas never fetch them.
 */
export function drawFormula(element: Element, latex: string, block: boolean): void {
  try {
    katex.render(latex, element as HTMLElement, { displayMode: block, throwOnError: false });
  } catch {
    element.textContent = latex;
  }
}
