/** What a key on the keyboard does to the calculator. */
export type KeyCommand = { type: 'evaluate' } | { type: 'backspace' } | { type: 'type'; text: string };

const LETTERS: Record<string, string> = { s: 'sin(', c: 'cos(', t: 'tan(', l: 'log10(', q: 'sqrt(', p: 'π' };
const CHARACTERS = /^[0-9+\-*/().%^]$/;

export function keyCommand(key: string): KeyCommand | null {
  if (key === 'Enter') return { type: 'evaluate' };
  if (key === 'Backspace') return { type: 'backspace' };
  if (CHARACTERS.test(key)) return { type: 'type', text: key };
  const word = key.length === 1 ? LETTERS[key.toLowerCase()] : undefined;
  return word ? { type: 'type', text: word } : null;
}

// Inputs that take no typed text: a key pressed on one of them may still go to the calculator.
const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);
const PRESSABLE =
  'button, a[href], summary, select, input, [role="button"], [role="link"], [role="menuitem"], [role="tab"], [role="option"], [role="checkbox"], [role="radio"], [role="switch"]';

const EDITABLE = '[contenteditable=""], [contenteditable="true"], [contenteditable="plaintext-only"]';

function takesText(element: Element): boolean {
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  if (element instanceof HTMLInputElement) return !NON_TEXT_INPUTS.has(element.type);
  if (element instanceof HTMLElement && element.isContentEditable) return true;
  return element.closest(EDITABLE) !== null;
}

type KeyEventLike = Pick<
  KeyboardEvent,
  'key' | 'ctrlKey' | 'altKey' | 'metaKey' | 'defaultPrevented' | 'isComposing'
> & {
  target: EventTarget | null;
};

/**
 * Whether a key pressed anywhere on the page is the calculator's. Never a shortcut (Ctrl, Alt or
 * Meta held), never a key meant for a text box or editable content, and never Enter on a control
 * that Enter presses (a focused button presses itself, it does not mean "=").
 */
export function calculatorMayTakeKey(event: KeyEventLike): boolean {
  if (event.ctrlKey || event.altKey || event.metaKey || event.defaultPrevented || event.isComposing) return false;
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return true;
  if (takesText(target)) return false;
  return !(event.key === 'Enter' && target.closest(PRESSABLE));
}
