import { describe, expect, it } from 'vitest';
import { calculatorMayTakeKey, keyCommand } from './calcKeyboard';

describe('keyCommand', () => {
  it.each([
    ['Enter', { type: 'evaluate' }],
    ['Backspace', { type: 'backspace' }],
    ['7', { type: 'type', text: '7' }],
    ['^', { type: 'type', text: '^' }],
    ['%', { type: 'type', text: '%' }],
    ['(', { type: 'type', text: '(' }],
    ['s', { type: 'type', text: 'sin(' }],
    ['C', { type: 'type', text: 'cos(' }],
    ['t', { type: 'type', text: 'tan(' }],
    ['L', { type: 'type', text: 'log10(' }],
    ['q', { type: 'type', text: 'sqrt(' }],
    ['P', { type: 'type', text: 'π' }],
    ['x', null],
    ['=', null],
    [' ', null],
    ['Shift', null],
    ['Tab', null],
  ])('%j', (key, command) => {
    expect(keyCommand(key)).toEqual(command);
  });
});

describe('calculatorMayTakeKey', () => {
  const element = (html: string) => {
    document.body.innerHTML = html;
    return document.body.firstElementChild as HTMLElement;
  };
  const press = (key: string, target: EventTarget | null, modifiers: Partial<KeyboardEvent> = {}) =>
    calculatorMayTakeKey({
      key,
      target,
      ctrlKey: false,
      altKey: false,
      metaKey: false,
      defaultPrevented: false,
      isComposing: false,
      ...modifiers,
    });

  it.each([
    ['a text box', '<input type="text">', 's'],
    ['a number box', '<input type="number">', '5'],
    ['a text area', '<textarea></textarea>', 's'],
    ['editable content', '<div contenteditable="true"></div>', 's'],
    ['Enter on a button', '<button>Next</button>', 'Enter'],
    ['Enter on a radio option', '<input type="radio">', 'Enter'],
    ['Enter on a link', '<a href="/x">x</a>', 'Enter'],
  ])('leaves keys in %s alone', (_name, html, key) => {
    expect(press(key, element(html))).toBe(false);
  });

  it.each([
    ['the page', null, 'Enter'],
    ['the calculator window', '<div role="dialog" tabindex="-1"></div>', 'Enter'],
    ['a button, for other keys', '<button>7</button>', '7'],
    ['a radio option, for digits', '<input type="radio">', '3'],
  ])('takes keys on %s', (_name, html, key) => {
    expect(press(key, html ? element(html) : document.body)).toBe(true);
  });

  it.each([{ ctrlKey: true }, { altKey: true }, { metaKey: true }, { defaultPrevented: true }, { isComposing: true }])(
    'never takes a key with %j',
    (modifiers) => {
      expect(press('c', document.body, modifiers)).toBe(false);
    },
  );
});
