import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setPaused } from '../../store/ExamStore';
import { paper } from '../../test/fixtures';
import { fakeApi, mountExam, quietPreferencesApi, storeExam, wait } from '../../test/examTestKit';
import type { PreferencesPatch } from '../preferences/examPreferences';

const WHOLE_SECTION = { settings: { behavior: { showOneQuestionAtATime: false } } };
const ON: PreferencesPatch = { autoAdvance: true, askAboutAutoAdvance: true };

/** The grid's current question, as "section S question Q". */
const current = () =>
  document
    .querySelector('.question-grid [aria-current="true"]')
    ?.getAttribute('aria-label')
    ?.match(/section \d+ question \d+/i)?.[0]
    .toLowerCase();
/** Clicks option `option` (0 or 1) of the question-th question drawn (whole-section) or the one shown. */
const choose = (option: number, question = 0) => fireEvent.click(screen.getAllByRole('radio')[question * 2 + option]);
const gridButton = (section: number, question: number) =>
  screen.getByRole('button', { name: new RegExp(`^section ${section} question ${question}\\b`, 'i') });

function mount(shape: number[][], exam = {}, preferences: PreferencesPatch = ON) {
  storeExam(paper(shape), exam, 300, preferences);
  const prefs = quietPreferencesApi();
  const view = mountExam(fakeApi().api, undefined, prefs.api);
  return { ...view, saved: prefs.saved };
}

const scrolled = vi.fn();
beforeEach(() => {
  vi.useFakeTimers();
  sessionStorage.clear();
  scrolled.mockReset();
  // jsdom draws nothing, so it has no scrolling: record where the screen would scroll to.
  Element.prototype.scrollIntoView = function scrollIntoView(this: Element, options?: unknown) {
    scrolled(this.id, options);
  };
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('moving on after an answer', () => {
  it('moves on 350 ms after a first answer, never after a changed one', async () => {
    mount([[3]]);
    choose(0);
    await wait(349);
    expect(current()).toBe('section 1 question 1');
    await wait(1);
    expect(current()).toBe('section 1 question 2');
    fireEvent.click(gridButton(1, 1));
    choose(1); // changes the answer
    await wait(1000);
    expect(current()).toBe('section 1 question 1');
  });

  it('moves on again after an answer cleared and given again', async () => {
    mount([[3]]);
    choose(0);
    await wait(350);
    fireEvent.click(gridButton(1, 1));
    fireEvent.click(screen.getByRole('button', { name: 'Clear answer' }));
    choose(1);
    await wait(350);
    expect(current()).toBe('section 1 question 2');
  });

  it.each([
    ['one at a time', {}],
    ['whole section', WHOLE_SECTION],
  ])('%s: a grid click inside the 350 ms leaves the student at the grid question', async (_mode, exam) => {
    mount([[4]], exam);
    choose(0);
    await wait(200);
    fireEvent.click(gridButton(1, 4));
    await wait(500);
    expect(current()).toBe('section 1 question 4');
  });

  it('any navigation inside the 350 ms drops the move, even one that comes back to the question', async () => {
    mount([[4]]);
    choose(0);
    await wait(100);
    fireEvent.click(gridButton(1, 3));
    fireEvent.click(gridButton(1, 1));
    await wait(500);
    expect(current()).toBe('section 1 question 1');
  });

  it('one at a time crosses into the next section; the whole section stays at its last question', async () => {
    mount([[1, 2]]);
    choose(0);
    await wait(350);
    expect(current()).toBe('section 2 question 1');

    document.body.innerHTML = '';
    mount([[2, 2]], WHOLE_SECTION);
    choose(0, 0);
    await wait(400);
    expect(current()).toBe('section 1 question 2');
    expect(scrolled).toHaveBeenLastCalledWith('exam-q-q0-0-1', { behavior: 'smooth', block: 'center' });
    choose(0, 1); // the last question of section 1
    await wait(400);
    expect(current()).toBe('section 1 question 2');
    expect(screen.getAllByRole('article')).toHaveLength(2);
  });

  it('does nothing with the preference off', async () => {
    mount([[3]], {}, { autoAdvance: false });
    choose(0);
    await wait(1000);
    expect(current()).toBe('section 1 question 1');
  });

  it('drops a pending move when a cover comes up', async () => {
    const { store } = mount([[3]]);
    choose(0);
    await wait(100);
    act(() => store.dispatch(setPaused(true)));
    await wait(100);
    act(() => store.dispatch(setPaused(false)));
    await wait(1000);
    expect(current()).toBe('section 1 question 1');
  });
});

describe('the prompt', () => {
  const prompt = () => screen.queryByRole('dialog', { name: 'Move to the next question after you choose an answer?' });
  /** Answers `count` questions in turn, each moving on; the prompt is not up before the last. */
  async function move(count: number) {
    for (let i = 0; i < count; i += 1) {
      expect(prompt()).toBeNull();
      choose(0);
      await wait(350);
    }
  }

  it('comes with the fifth move; "Yes, keep it on" closes it for this exam, even after a reload', async () => {
    const first = mount([[8]]);
    await move(5);
    expect(prompt()).not.toBeNull();
    expect(current()).toBe('section 1 question 6'); // the exam goes on under it
    fireEvent.click(screen.getByRole('button', { name: 'Yes, keep it on' }));
    expect(prompt()).toBeNull();
    expect(sessionStorage.getItem('autoAdvanceAsked:sess-1')).toBe('1');
    expect(first.saved).toEqual([]);

    first.unmount();
    mount([[8]]);
    await move(6);
    expect(prompt()).toBeNull();
  });

  it.each([
    ['No, turn it off', { autoAdvance: false }, 'section 1 question 5'],
    ['Never show this again', { askAboutAutoAdvance: false }, 'section 1 question 6'],
  ])('"%s" saves %o', async (button, patch, where) => {
    const { saved } = mount([[8]]);
    await move(4);
    choose(0); // the fifth answer: the prompt comes at once, before its move
    fireEvent.click(screen.getByRole('button', { name: button }));
    await wait(350);
    expect(prompt()).toBeNull();
    expect(saved).toEqual([patch]);
    expect(current()).toBe(where); // turning it off also drops the pending fifth move
  });

  it('is never shown when asking is off, and moving on goes on', async () => {
    mount([[8]], {}, { autoAdvance: true, askAboutAutoAdvance: false });
    for (let i = 0; i < 6; i += 1) {
      choose(0);
      await wait(350);
    }
    expect(prompt()).toBeNull();
    expect(current()).toBe('section 1 question 7');
  });
});
