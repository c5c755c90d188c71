// @vitest-environment node
import { heldText, paperTitle, when } from './historyText';

// Local time, so the figures do not depend on the machine's time zone.
const MORNING = '2026-03-06T09:05:00';
const squash = (text: string) => text.replace(/\s+/g, ' ');

describe('date text', () => {
  it.each([
    ['en-GB', 'Fri 6 Mar, 9:05'],
    ['en-US', 'Fri, Mar 6, 9:05 AM'],
    ['de-DE', 'Fr., 6. März, 9:05'],
  ])('follows the locale %s: short weekday, day, short month, time, no year', (locale, text) => {
    expect(squash(when(MORNING, locale))).toBe(text);
  });

  it("leaves the year out in the computer's own locale too", () => {
    const text = when(new Date(2031, 10, 17, 14, 7).toISOString());
    expect(text).not.toMatch(/2031/);
    expect(text).toMatch(/07/);
  });

  it.each([null, undefined, '', 'not a date'])('gives the empty text for %j', (date) => {
    expect(when(date)).toBe('');
  });
});

describe('not-yet-released text', () => {
  it('names the release date when there is one', () => {
    expect(squash(heldText(MORNING, 'en-GB'))).toBe('Results come out Fri 6 Mar, 9:05.');
  });

  it.each([null, undefined])('says the school has not released them without one (%j)', (releasesOn) => {
    expect(heldText(releasesOn)).toBe("Your school hasn't released the results yet.");
  });
});

describe('paper title', () => {
  it.each([
    ['second term EXAMINATION', 'objective paper', 'Second Term Examination - Objective Paper'],
    ['mock examination', null, 'Mock Examination'],
    ['mock examination', '  ', 'Mock Examination'],
    [null, 'theory paper', 'Exam - Theory Paper'],
    [undefined, undefined, 'Exam'],
  ])('%j with %j reads %j', (exam, paper, title) => {
    expect(paperTitle(exam, paper)).toBe(title);
  });
});
