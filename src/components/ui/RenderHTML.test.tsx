import { act, render, waitFor } from '@testing-library/react';
import katex from 'katex';
import { purify, renderMathIn, RenderHTML } from './RenderHTML';

const inline = (latex: string) => `<p>Find <span data-type="inline-math" data-latex="${latex}"></span>.</p>`;

/** Renders and waits until the formula library has drawn what it will draw. */
async function show(text: string | null | undefined) {
  const view = render(<RenderHTML text={text} className="question-text" />);
  await act(() => renderMathIn(view.container));
  return view;
}

afterEach(() => vi.restoreAllMocks());

describe('RenderHTML markup', () => {
  it('shows entity-escaped markup as formatted HTML, leaving other entities alone', async () => {
    const { container } = await show(
      '&lt;p class=&quot;lead&quot;&gt;Tom &amp;amp; Jerry&lt;/p&gt;&lt;ul&gt;&lt;li&gt;one&lt;/li&gt;&lt;/ul&gt;',
    );
    const block = container.firstElementChild!;
    expect(block).toHaveClass('text', 'question-text');
    expect(block.querySelector('p.lead')).toHaveTextContent('Tom &amp; Jerry');
    expect(block.querySelector('li')).toHaveTextContent('one');
  });

  it('renders an empty block for absent text', async () => {
    for (const text of [undefined, null]) {
      const { container, unmount } = await show(text);
      expect(container.firstElementChild).toBeEmptyDOMElement();
      unmount();
    }
  });

  it.each([
    ['script element', '<p>ok</p><script>window.__xss = 1</script>'],
    ['img onerror', '<img src="x" onerror="window.__xss = 1">'],
    ['svg onload', '<svg onload="window.__xss = 1"><circle r="1"></circle></svg>'],
    ['javascript: link', '<a href="javascript:window.__xss = 1">click</a>'],
    [
      'escaped script',
      '&lt;script&gt;window.__xss = 1&lt;/script&gt;&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;',
    ],
    ['iframe srcdoc', '<iframe srcdoc="<script>parent.__xss = 1</script>"></iframe>'],
    ['details ontoggle', '<details open ontoggle="window.__xss = 1"><summary>s</summary></details>'],
    ['form action', '<form action="javascript:window.__xss = 1"><button>go</button></form>'],
    [
      'style expression',
      '<div style="background:url(javascript:window.__xss=1)">x</div><math><mtext><table><mglyph><style><img src=x onerror=window.__xss=1>',
    ],
  ])('%s leaves no script, handler or script URL in the page', async (_label, html) => {
    (window as { __xss?: number }).__xss = undefined;
    const { container } = await show(html);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect((window as { __xss?: number }).__xss).toBeUndefined();
    expect(container.querySelector('script, iframe')).toBeNull();
    for (const element of container.querySelectorAll('*')) {
      for (const attribute of element.attributes) {
        expect(attribute.name).not.toMatch(/^on/i);
        expect(attribute.value).not.toMatch(/javascript:/i);
      }
    }
  });

  it('keeps images, tables, inline colours and the data attributes of formula markers', () => {
    const html = purify(
      '<table><tr><td><img src="/a.png" alt="graph"></td></tr></table><span style="color: red">hot</span><span data-type="inline-math" data-latex="x"></span>',
    ).__html;
    expect(html).toContain('<span style="color: red">hot</span>');
    expect(html).toContain('<img src="/a.png" alt="graph">');
    expect(html).toContain('data-latex="x"');
    expect(html).toContain('data-type="inline-math"');
  });
});

describe('formula drawing', () => {
  it('draws inline and block formulas with KaTeX and marks them drawn', async () => {
    const { container } = await show(`${inline('x^2')}<div data-latex="\\frac{a}{b}"></div>`);
    const [span, div] = container.querySelectorAll('[data-latex]');
    expect(span.querySelector('.katex')).not.toBeNull();
    expect(span.querySelector('.katex-display')).toBeNull();
    expect(span).toHaveAttribute('data-math-drawn', 'x^2');
    expect(div.querySelector('.katex-display')).not.toBeNull();
  });

  it('draws once per LaTeX value: the same HTML again is not redrawn, a new formula is', async () => {
    await renderMathIn(Object.assign(document.createElement('div'), { innerHTML: inline('a') })); // library loaded
    const draw = vi.spyOn(katex, 'render');
    const { container, rerender } = await show(inline('y+1'));
    expect(draw).toHaveBeenCalledTimes(1);

    rerender(<RenderHTML text={inline('y+1')} className="question-text" />);
    await act(() => renderMathIn(container));
    expect(draw).toHaveBeenCalledTimes(1);

    rerender(<RenderHTML text={inline('z-1')} className="question-text" />);
    await waitFor(() => expect(container.querySelector('[data-latex]')).toHaveAttribute('data-math-drawn', 'z-1'));
    expect(draw).toHaveBeenCalledTimes(2);
    expect(draw.mock.calls[1][0]).toBe('z-1');
  });

  it('leaves a blank formula empty and draws an invalid one as an error in place', async () => {
    const { container } = await show(`${inline('   ')}${inline('\\frac{')}<p>after</p>`);
    const [blank, invalid] = container.querySelectorAll('[data-latex]');
    expect(blank).toBeEmptyDOMElement();
    expect(blank).not.toHaveAttribute('data-math-drawn');
    expect(invalid.querySelector('.katex-error')).not.toBeNull();
    expect(invalid).toHaveAttribute('data-math-drawn', '\\frac{');
    expect(container).toHaveTextContent('after');
  });

  it('falls back to the raw LaTeX as text when drawing throws anyway', async () => {
    vi.spyOn(katex, 'render').mockImplementation(() => {
      throw new Error('broken');
    });
    const { container } = await show(inline('q^2'));
    expect(container.querySelector('[data-latex]')!.textContent).toBe('q^2');
  });

  it('never touches a formula inside the live answer editor', async () => {
    const root = document.createElement('div');
    root.innerHTML = `<div class="ProseMirror"><p>${inline('e^x')}</p></div>${inline('f(x)')}`;
    await renderMathIn(root);
    const [inEditor, outside] = root.querySelectorAll('[data-latex]');
    expect(inEditor).toBeEmptyDOMElement();
    expect(inEditor).not.toHaveAttribute('data-math-drawn');
    expect(outside).toHaveAttribute('data-math-drawn', 'f(x)');
  });

  it('does nothing for a missing root', async () => {
    await expect(renderMathIn(null)).resolves.toBeUndefined();
    await expect(renderMathIn({} as ParentNode)).resolves.toBeUndefined();
  });
});
