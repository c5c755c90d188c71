import katex from 'katex';
import type { MathMode } from './mathDialogTypes';

export type Preview = { kind: 'empty' } | { kind: 'drawn'; html: string } | { kind: 'error'; message: string };

/** The formula drawn with KaTeX, nothing for an empty one, or KaTeX's reason it cannot be drawn. */
export function drawPreview(formula: string, mode: MathMode): Preview {
  const latex = formula.trim();
  if (!latex) return { kind: 'empty' };
  try {
    return { kind: 'drawn', html: katex.renderToString(latex, { displayMode: mode === 'block', throwOnError: true }) };
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    return { kind: 'error', message: message.replace(/^katex parse error:\s*/i, '') };
  }
}

/** The maths dialog's live preview of its formula, captioned. */
export function MathPreview({ preview, captionId }: { preview: Preview; captionId: string }) {
  return (
    <>
      <div className="math-dialog-caption" id={captionId}>
        Preview
      </div>
      <div className="math-dialog-preview" aria-labelledby={captionId} data-testid="math-preview">
        {preview.kind === 'empty' && <span className="math-dialog-preview-empty">the formula appears here…</span>}
        {preview.kind === 'error' && <span className="math-dialog-preview-error">{`⚠ ${preview.message}`}</span>}
        {preview.kind === 'drawn' && <span dangerouslySetInnerHTML={{ __html: preview.html }} />}
      </div>
    </>
  );
}
