// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { paper } from '../../../test/fixtures';
import { moveOnTarget, shouldAsk } from './autoAdvance';

// Subject 0: sections of 2 questions, none, 1; subject 1: one section of 2.
const questions = paper([[2, 0, 1], [2]]);
const at = (subject: number, section: number, question: number) => ({ subject, section, question });
const ONE = { oneAtATime: true, allowBack: true };
const WHOLE = { oneAtATime: false, allowBack: true };

describe('where a move leads', () => {
  it.each([
    ['one at a time: the next question', ONE, at(0, 0, 0), at(0, 0, 0), at(0, 0, 1)],
    ['one at a time: over an empty section', ONE, at(0, 0, 1), at(0, 0, 1), at(0, 2, 0)],
    ['one at a time: into the next subject', ONE, at(0, 2, 0), at(0, 2, 0), at(1, 0, 0)],
    ['one at a time: the very last question stays', ONE, at(1, 0, 1), at(1, 0, 1), null],
    [
      'one at a time, no going back: still forward',
      { ...ONE, allowBack: false },
      at(0, 0, 0),
      at(0, 0, 0),
      at(0, 0, 1),
    ],
    ['whole section: the next question', WHOLE, at(0, 0, 0), at(0, 0, 0), at(0, 0, 1)],
    ['whole section: never leaves the section', WHOLE, at(0, 0, 1), at(0, 0, 1), null],
    ['the student went elsewhere', ONE, at(0, 0, 0), at(0, 2, 0), null],
    ['the student went elsewhere in the section', WHOLE, at(0, 0, 0), at(0, 0, 1), null],
  ])('%s', (_case, rules, answered, current, expected) => {
    expect(moveOnTarget(questions, answered, current, rules)).toEqual(expected);
  });
});

describe('when to ask', () => {
  it.each([
    [4, true, false, false],
    [5, true, false, true],
    [7, true, false, true],
    [5, false, false, false],
    [5, true, true, false],
  ])('move %i, asking %s, asked %s: %s', (moves, askAbout, asked, expected) => {
    expect(shouldAsk(moves, askAbout, asked)).toBe(expected);
  });
});
