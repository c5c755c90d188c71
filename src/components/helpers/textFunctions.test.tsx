import { renderHookWithStore } from '../../test/renderWithProviders';
import { makeStore } from '../../store/Store';
import { SentenceCase } from './SentenceCase';
import { NameCase } from './NameCase';
import { FullName } from './FullName';
import { GetAge } from './GetAge';
import { useGetClass } from './useGetClass';
import { newNotification } from './newNotification';

describe('SentenceCase', () => {
  it.each([
    ['THE EXAM HAS ENDED. PLEASE WAIT', 'The exam has ended. Please wait'],
    ['could not submit', 'Could not submit'],
    ['one.two', 'One.two'],
    ['done. ', 'Done. '],
    ['', ''],
    [undefined, 'Nill'],
    [null, 'Nill'],
  ])('%j → %j', (text, expected) => {
    expect(SentenceCase(text)).toBe(expected);
  });
});

describe('NameCase', () => {
  it.each([
    ['  ada   lovelace ', undefined, 'Ada Lovelace'],
    ['ADA LOVELACE', undefined, 'Ada Lovelace'],
    [undefined, undefined, 'Nill'],
    [null, true, 'Nill'],
    ['jss1', true, 'JSS1'],
    ['ss 2', true, 'SS 2'],
    [' ss 2 ', true, 'Ss 2'], // the length is taken before trimming
    ['primary  one', true, 'Primary  One'],
    ['BASIC SEVEN', 'any', 'Basic Seven'],
  ])('%j (mode %j) → %j', (text, mode, expected) => {
    expect(mode === undefined ? NameCase(text) : NameCase(text, mode)).toBe(expected);
  });
});

describe('FullName', () => {
  it.each([
    [{ firstName: 'ADA', lastName: 'lovelace' }, 'Ada Lovelace'],
    [{ firstName: 'ada' }, 'Ada'],
    [{}, 'Nill'],
    [null, 'Nill'],
  ])('%j → %j', (student, expected) => {
    expect(FullName(student)).toBe(expected);
  });
});

describe('GetAge', () => {
  const now = new Date(2026, 5, 15); // 15 June 2026, local time
  it.each([
    ['2010-03-20', 16],
    ['2010-06-30', 16], // same month: the day is not considered
    ['2010-07-01', 15],
    ['2010-12-31T23:00:00.000Z', 15],
    [new Date(2010, 0, 1), 16],
    [String(new Date(2010, 8, 1).getTime()), 15],
    ['not a date', null],
    [null, null],
    ['', null],
  ])('%j → %j', (dob, expected) => {
    expect(GetAge(dob, now)).toBe(expected);
  });
});

describe('useGetClass', () => {
  const classes = ['jss1', 'basic seven', ''];
  const withClasses = () => makeStore({ student: { student: { school: { educationSystem: { classes } } } } });
  it.each([
    [0, 'JSS1'],
    ['1', 'Basic Seven'],
    [2, ''],
    [7, ''],
    [null, ''],
  ])('index %j → %j', (index, expected) => {
    expect(renderHookWithStore(() => useGetClass(index), withClasses()).result.current).toBe(expected);
  });

  it('is empty when the student has no school', () => {
    expect(renderHookWithStore(() => useGetClass(0), makeStore()).result.current).toBe('');
  });
});

it('newNotification makes a record of exactly result and message', () => {
  expect(newNotification('error', 'Network down')).toStrictEqual({ result: 'error', message: 'Network down' });
});
