/** The kinds of field `TextInput` knows; anything else is checked as text. */
export type TextInputType = 'text' | 'password' | 'email' | 'number' | 'telephone' | 'date';

/** Whether a touched field of this type holding `value` is invalid. */
export function isInvalidValue(type: string | undefined, value: string | number | null | undefined): boolean {
  const text = value === null || value === undefined ? '' : String(value);
  switch (type) {
    case 'password':
      return text.length < 6;
    case 'email':
      return text.length < 5 || !text.includes('@');
    case 'number':
      return !(Number(text) >= 1);
    case 'telephone':
      return text.length !== 11;
    case 'date':
      return text === '';
    default:
      return text.length < 3;
  }
}
