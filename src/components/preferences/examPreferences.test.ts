// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { fromServer, joinPatches, shownPreferences } from './examPreferences';

const T = true;
const F = false;
const prefs = (autoAdvance: boolean, askAboutAutoAdvance: boolean, skipTutorial: boolean) => ({
  autoAdvance,
  askAboutAutoAdvance,
  skipTutorial,
});

describe('the shown values', () => {
  it.each([
    ['defaults alone', {}, prefs(T, T, F)],
    ['the record has seen the guide', { hasSeenExamGuide: true }, prefs(T, T, T)],
    ['a null flag counts as not seen', { hasSeenExamGuide: null }, prefs(T, T, F)],
    ['the local copy over the record', { hasSeenExamGuide: true, local: { skipTutorial: false } }, prefs(T, T, F)],
    ['a partial local copy keeps the rest', { local: { autoAdvance: false } }, prefs(F, T, F)],
    [
      'non-booleans in the local copy are ignored',
      { local: { autoAdvance: 'no', skipTutorial: 1 } as never },
      prefs(T, T, F),
    ],
    [
      "the server's values replace local ones",
      { hasSeenExamGuide: true, local: { autoAdvance: false }, server: prefs(T, F, F) },
      prefs(T, F, F),
    ],
    [
      'an unsent change lies over the server',
      { local: { autoAdvance: false }, server: prefs(T, T, F), unsent: { autoAdvance: false } },
      prefs(F, T, F),
    ],
    [
      'an unsent change lies over the local copy',
      { local: { skipTutorial: true }, unsent: { askAboutAutoAdvance: false } },
      prefs(T, F, T),
    ],
  ])('%s', (_case, sources, expected) => {
    expect(shownPreferences(sources)).toEqual(expected);
  });
});

describe("the server's answer", () => {
  it.each([
    [null, null],
    [{ autoAdvance: null, askAboutAutoAdvance: false, skipTutorial: true }, null],
    [{ askAboutAutoAdvance: false }, null],
    [{ autoAdvance: false, askAboutAutoAdvance: null, skipTutorial: 1 }, prefs(F, F, T)],
  ])('%o is %o', (reply, expected) => {
    expect(fromServer(reply)).toEqual(expected);
  });
});

it('joins unsent changes field by field, the later winning', () => {
  expect(joinPatches({ autoAdvance: false, skipTutorial: true }, { autoAdvance: true })).toEqual({
    autoAdvance: true,
    skipTutorial: true,
  });
  expect(joinPatches(null, { askAboutAutoAdvance: false })).toEqual({ askAboutAutoAdvance: false });
});
