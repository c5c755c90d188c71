import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import MathDialog from './MathDialog';
import type { MathDialogProps } from './mathDialogTypes';

function open(props: Partial<MathDialogProps> = {}) {
  const onInsert = vi.fn();
  const onInsertHtml = vi.fn();
  const onClose = vi.fn();
  const utils = render(<MathDialog onInsert={onInsert} onInsertHtml={onInsertHtml} onClose={onClose} {...props} />);
  const formula = screen.getByLabelText(
    'Formula (LaTeX; built by the buttons above, or type it)',
  ) as HTMLTextAreaElement;
  return { ...utils, onInsert, onInsertHtml, onClose, formula, user: userEvent.setup() };
}

/** Palette buttons act on mouse-down so the focused box keeps its selection. */
// A palette button by its tooltip (its name also begins with the glyph it shows).
const press = (tooltip: string) => fireEvent.mouseDown(screen.getByTitle(tooltip, { exact: true }));
const tab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));
const preview = () => screen.getByTestId('math-preview');
const insertButton = () => screen.getByRole('button', { name: /^(Insert|Save) \(Ctrl\+Enter\)$/ });

describe('MathDialog palette and target box', () => {
  it('wraps the selected part of the formula and leaves the caret after it', () => {
    const { formula } = open({ initialLatex: 'y=a+1' });
    formula.setSelectionRange(2, 5);
    press('Fraction (wraps selected text)');
    expect(formula.value).toBe('y=\\frac{a+1}{b}');
    expect([formula.selectionStart, formula.selectionEnd]).toEqual([15, 15]);
    expect(document.activeElement).toBe(formula);
  });

  it('inserts the template with x when nothing is selected, and a plain item replaces a selection', () => {
    const { formula } = open();
    press('Fraction (wraps selected text)');
    expect(formula.value).toBe('\\frac{x}{b}');
    formula.setSelectionRange(0, formula.value.length);
    press('Sum');
    expect(formula.value).toBe('\\sum_{i=1}^{n} ');
  });

  it('puts a symbol from another tab into the matrix cell that was focused', () => {
    const { formula } = open({ defaultTab: 'matrix' });
    fireEvent.focus(screen.getByRole('textbox', { name: 'Row 2, column 1' }));
    tab('Greek');
    press('alpha');
    expect(formula.value).toBe('');
    tab('Matrix');
    expect(screen.getByRole('textbox', { name: 'Row 2, column 1' })).toHaveValue('\\alpha ');
  });

  it('falls back to the formula box once the targeted extra column is removed', () => {
    const { formula } = open({ defaultTab: 'logic' });
    const heading = screen.getByRole('textbox', { name: 'Extra column 1' }) as HTMLInputElement;
    fireEvent.focus(heading);
    heading.setSelectionRange(0, 0);
    press('Not');
    expect(heading).toHaveValue('\\neg p \\land q');
    fireEvent.click(screen.getByRole('button', { name: 'Remove column' }));
    press('Or');
    expect(formula.value).toBe('\\lor ');
  });

  it('starts on Structures for an unknown tab and keeps typed work across tabs', async () => {
    const { formula, user } = open({ defaultTab: 'nonsense' });
    expect(screen.getByRole('tab', { name: 'Structures' })).toHaveAttribute('aria-selected', 'true');
    await user.type(formula, 'a+b');
    tab('Science');
    tab('Sets');
    expect(formula.value).toBe('a+b');
  });
});

describe('MathDialog formula, preview and insertion', () => {
  it('starts from the selected text, trimmed; an edited formula wins over it', () => {
    const first = open({ selectionText: '  x^2 ' });
    expect(first.formula.value).toBe('x^2');
    first.unmount();
    const second = open({ selectionText: 'x^2', initialLatex: '\\pi' });
    expect(second.formula.value).toBe('\\pi');
  });

  it('shows the hint for a blank formula and cannot insert it', async () => {
    const { formula, onInsert, user } = open();
    await user.type(formula, '   ');
    expect(preview()).toHaveTextContent('the formula appears here…');
    expect(insertButton()).toBeDisabled();
    await user.keyboard('{Control>}{Enter}{/Control}');
    expect(onInsert).not.toHaveBeenCalled();
  });

  it('shows the parse error without its lead text and refuses to insert', async () => {
    const { formula, onInsert, user } = open({ initialLatex: '\\frac{1' });
    const text = preview().textContent ?? '';
    expect(text.startsWith('⚠ ')).toBe(true);
    expect(text).not.toMatch(/katex parse error/i);
    expect(text).toContain("expected '}'");
    expect(insertButton()).toBeDisabled();
    formula.focus();
    await user.keyboard('{Control>}{Enter}{/Control}');
    expect(onInsert).not.toHaveBeenCalled();
  });

  it('inserts the trimmed formula in the chosen mode with Ctrl+Enter or the button', async () => {
    const { formula, onInsert, user } = open({ initialLatex: '  \\sqrt{2}  ' });
    expect(preview().querySelector('.katex')).not.toBeNull();
    formula.focus();
    await user.keyboard('{Control>}{Enter}{/Control}');
    expect(onInsert).toHaveBeenLastCalledWith('\\sqrt{2}', 'inline');
    await user.click(screen.getByRole('button', { name: 'On its own line' }));
    expect(preview().querySelector('.katex-display')).not.toBeNull();
    await user.click(insertButton());
    expect(onInsert).toHaveBeenLastCalledWith('\\sqrt{2}', 'block');
  });

  it('edits without a mode switch or table insertion, drawing the formula inline', () => {
    open({ editing: true, initialLatex: 'x^3', onInsertHtml: undefined, defaultTab: 'logic' });
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('∑ Edit formula');
    expect(screen.getByRole('dialog', { name: 'Insert maths' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'In the line' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Insert table into the text' })).toBeDisabled();
    expect(insertButton()).toHaveTextContent('Save (Ctrl+Enter)');
    expect(preview().querySelector('.katex')).not.toBeNull();
    expect(preview().querySelector('.katex-display')).toBeNull();
  });

  it.each([
    ['the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))],
    ['Cancel', () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' }))],
    [
      'Escape in the formula box',
      () => fireEvent.keyDown(screen.getByRole('textbox', { name: /^Formula/ }), { key: 'Escape' }),
    ],
    ['a press on the backdrop', () => fireEvent.mouseDown(screen.getByRole('dialog').parentElement as HTMLElement)],
  ])('closes with %s', (_name, act) => {
    const { onClose, onInsert } = open({ initialLatex: 'x' });
    act();
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onInsert).not.toHaveBeenCalled();
  });

  it('does not close on a press inside the box', () => {
    const { onClose } = open();
    fireEvent.mouseDown(screen.getByRole('heading'));
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe('MathDialog builders', () => {
  it('adds simultaneous equations to the formula, leaving empty cells out', async () => {
    const { formula, user } = open({ defaultTab: 'matrix' });
    await user.click(screen.getByRole('button', { name: '{ cases' }));
    expect(screen.getByRole('textbox', { name: 'Row 1, column 1' })).toHaveAttribute('placeholder', '2x + y = 3');
    expect(screen.getByRole('textbox', { name: 'Row 1, column 2' })).toHaveAttribute('placeholder', '');
    await user.type(screen.getByRole('textbox', { name: 'Row 1, column 1' }), '2x + y = 3');
    await user.type(screen.getByRole('textbox', { name: 'Row 2, column 1' }), 'x - y = 0');
    await user.click(screen.getByRole('button', { name: 'Add to formula ↓' }));
    expect(formula.value).toBe('\\begin{cases} 2x + y = 3 \\\\ x - y = 0 \\end{cases}');
    tab('Operators');
    press('Plus or minus');
    expect(formula.value).toBe('\\begin{cases} 2x + y = 3 \\\\ x - y = 0 \\end{cases}\\pm ');
  });

  it('steps rows and columns between 1 and 6 keeping typed cells', async () => {
    const { user } = open({ defaultTab: 'matrix' });
    await user.type(screen.getByRole('textbox', { name: 'Row 1, column 1' }), '7');
    for (let i = 0; i < 8; i += 1) fireEvent.click(screen.getByRole('button', { name: 'More Columns' }));
    expect(screen.getAllByRole('textbox', { name: /^Row 1, column/ })).toHaveLength(6);
    for (let i = 0; i < 8; i += 1) fireEvent.click(screen.getByRole('button', { name: 'Fewer Rows' }));
    expect(screen.queryByRole('textbox', { name: 'Row 2, column 1' })).toBeNull();
    expect(screen.getByRole('textbox', { name: 'Row 1, column 1' })).toHaveValue('7');
    expect(screen.getByRole('textbox', { name: 'Row 1, column 6' })).toHaveAttribute('placeholder', 'a16');
  });

  it('builds a truth table from the variables typed, with the count line', async () => {
    const { onInsertHtml, user } = open({ defaultTab: 'logic' });
    const variables = screen.getByPlaceholderText('p, q, r');
    await user.clear(variables);
    await user.type(variables, 'p, q r; p');
    expect(screen.getByText('3 variables, 8 rows (up to 5)')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Insert table into the text' }));
    expect(onInsertHtml).toHaveBeenCalledTimes(1);
    const holder = document.createElement('div');
    holder.innerHTML = onInsertHtml.mock.calls[0][0];
    const rows = Array.from(holder.querySelectorAll('tr'));
    expect(rows).toHaveLength(9);
    const values = (row: Element) => Array.from(row.querySelectorAll('td')).map((cell) => cell.textContent);
    expect(values(rows[1])).toEqual(['T', 'T', 'T', '']);
    expect(values(rows[8])).toEqual(['F', 'F', 'F', '']);
    expect(Array.from(rows[0].querySelectorAll('th span')).map((span) => span.getAttribute('data-latex'))).toEqual([
      'p',
      'q',
      'r',
      'p \\land q',
    ]);
  });

  it('uses only five of six variables and switches the value labels', async () => {
    const { onInsertHtml, user } = open({ defaultTab: 'logic' });
    const variables = screen.getByPlaceholderText('p, q, r');
    await user.clear(variables);
    await user.type(variables, 'a b c d e f');
    expect(screen.getByText('5 variables, 32 rows (up to 5)')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '1 / 0' }));
    expect(screen.getByRole('button', { name: '1 / 0' })).toHaveAttribute('aria-pressed', 'true');
    await user.click(screen.getByRole('button', { name: 'Insert table into the text' }));
    const holder = document.createElement('div');
    holder.innerHTML = onInsertHtml.mock.calls[0][0];
    expect(holder.querySelectorAll('tr')).toHaveLength(33);
    expect(holder.querySelector('td')?.textContent).toBe('1');
  });

  it('cannot insert a table without variables', async () => {
    const { user } = open({ defaultTab: 'logic' });
    await user.clear(screen.getByPlaceholderText('p, q, r'));
    expect(screen.getByText('0 variables, 1 rows (up to 5)')).toBeInTheDocument();
    expect(
      within(screen.getByRole('dialog')).getByRole('button', { name: 'Insert table into the text' }),
    ).toBeDisabled();
  });
});

describe('MathDialog keyboard focus', () => {
  it('keeps Tab inside the dialog', async () => {
    const { user } = open({ initialLatex: 'x' });
    const close = screen.getByRole('button', { name: 'Close' });
    const insert = insertButton();
    insert.focus();
    await user.tab();
    expect(document.activeElement).toBe(close);
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(insert);
  });
});
