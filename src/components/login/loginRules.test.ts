// @vitest-environment node
import { codeButtonLabel, codeFormIsValid, codeNote, formIsInvalid, formIsValid } from './loginRules';

describe('student form rules', () => {
  it.each([
    ['1-char id is never sent', 'a', 'secret', false],
    ['2-char id and 3-char password is sent', 'ab', 'abc', true],
    ['2-char password is too short', 'ab', 'ab', false],
    ['spaces around the id do not count', ' a ', 'abc', false],
    ['spaces around the password do not count', 'ab', '  ab  ', false],
  ])('formIsValid: %s', (_, studentId, password, expected) => {
    expect(formIsValid({ studentId, password })).toBe(expected);
  });

  it.each([
    [{ studentId: '', password: '', studentIdIsTouched: false, passwordIsTouched: false }, false],
    [{ studentId: '', password: 'pw', studentIdIsTouched: true, passwordIsTouched: true }, true],
    [{ studentId: 'ab', password: '   ', studentIdIsTouched: true, passwordIsTouched: true }, true],
    // too short but not empty: the button stays a submit button, the send is refused
    [{ studentId: 'a', password: 'b', studentIdIsTouched: true, passwordIsTouched: true }, false],
    [{ studentId: '', password: '', studentIdIsTouched: false, passwordIsTouched: true }, true],
  ])('formIsInvalid %#', (values, expected) => {
    expect(formIsInvalid(values)).toBe(expected);
  });
});

describe('code form rules', () => {
  it.each([
    ['3-char code', 'ABC', 'Jo', 'Li', false],
    ['4-char code and 2-char names', 'ABCD', 'Jo', 'Li', true],
    ['code padded to 4 by spaces', ' ABC ', 'Jo', 'Li', false],
    ['1-char first name', 'ABCD', 'J', 'Li', false],
    ['1-char last name after trimming', 'ABCD', 'Jo', ' L ', false],
  ])('codeFormIsValid: %s', (_, code, codeFirstName, codeLastName, expected) => {
    expect(codeFormIsValid({ code, codeFirstName, codeLastName })).toBe(expected);
  });

  it.each([
    [true, false, 'Checking code…'],
    [true, true, 'Checking code…'],
    [false, true, 'Resume Exam'],
    [false, false, 'Continue'],
  ])('button label in flight=%s resuming=%s', (inFlight, resuming, label) => {
    expect(codeButtonLabel(inFlight, resuming)).toBe(label);
  });

  it('note follows the resume box', () => {
    expect(codeNote(true)).toMatch(/^Note: Enter the same exam code/);
    expect(codeNote(false)).toMatch(/go straight to the exam briefing\.$/);
  });
});
