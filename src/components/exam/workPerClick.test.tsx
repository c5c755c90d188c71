import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { paper } from '../../test/fixtures';
import { fakeApi, mountExam, storeExam } from '../../test/examTestKit';

// Every React element the screen creates passes through the JSX runtime: counting those calls
// during one answer or one move measures the screen's drawing work, whatever component does it.
const made = vi.hoisted(() => ({ count: 0 }));
vi.mock('react/jsx-dev-runtime', async (importOriginal) => {
  const real = await importOriginal<typeof import('react/jsx-dev-runtime')>();
  return {
    ...real,
    jsxDEV: (...args: Parameters<typeof real.jsxDEV>) => {
      made.count += 1;
      return real.jsxDEV(...args);
    },
  };
});
vi.mock('react/jsx-runtime', async (importOriginal) => {
  const real = await importOriginal<typeof import('react/jsx-runtime')>();
  const counted =
    <F extends (...args: never[]) => unknown>(f: F) =>
    (...args: Parameters<F>) => {
      made.count += 1;
      return f(...args);
    };
  return { ...real, jsx: counted(real.jsx), jsxs: counted(real.jsxs) };
});

afterEach(() => vi.restoreAllMocks());

/** Elements created while `act` runs `step` (and the renders it causes). */
function elementsFor(step: () => void): number {
  const before = made.count;
  act(step);
  return made.count - before;
}

const nextButton = () => screen.getByRole('button', { name: /next/i });
const gridButton = (n: number) => screen.getByRole('button', { name: new RegExp(`^section 1 question ${n}$`, 'i') });

/** Mounts a paper of `sections` sections of `size` questions and waits for its whole grid. */
async function mount(sections: number, size: number, oneAtATime: boolean) {
  cleanup();
  localStorage.clear();
  storeExam(paper([Array.from({ length: sections }, () => size)]), {
    settings: { behavior: { showOneQuestionAtATime: oneAtATime } },
  });
  mountExam(fakeApi().api);
  await waitFor(() => expect(document.querySelectorAll('.question-grid-button')).toHaveLength(sections * size), {
    timeout: 30_000,
  });
}

/** One question at a time: answer the question on screen, then Next. */
function answerThenNext() {
  const answer = elementsFor(() => fireEvent.click(screen.getAllByRole('radio')[0]));
  const move = elementsFor(() => fireEvent.click(nextButton()));
  return { answer, move };
}

/**
 * The whole section on screen: answer a question further down (which makes it the current one),
 * then jump back up the section from the grid.
 */
function answerDownThenJumpUp(size: number) {
  const down = Math.floor(size * 0.6);
  const answer = elementsFor(() => fireEvent.click(screen.getAllByRole('radio')[2 * down]));
  const move = elementsFor(() => fireEvent.click(gridButton(3)));
  return { answer, move };
}

describe('the work of an answer or a move does not grow with the paper or its sections', () => {
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    // jsdom does not scroll; a grid jump in whole-section mode asks to.
    Element.prototype.scrollIntoView ??= () => undefined;
  });

  // Elements of slack for the runs a move redraws; a section redrawn is hundreds to thousands.
  const SLACK = 120;

  it('one question at a time: 4 sections of 500 cost what 1 section of 50 does', async () => {
    await mount(1, 50, true);
    const small = answerThenNext();
    await mount(4, 500, true);
    const large = answerThenNext();
    expect({
      small,
      large,
      within: large.answer <= small.answer + SLACK && large.move <= small.move + SLACK,
    }).toMatchObject({
      within: true,
    });
  }, 120_000);

  it('a whole section at a time: a section of 300 costs what a section of 50 does', async () => {
    await mount(1, 50, false);
    const small = answerDownThenJumpUp(50);
    await mount(2, 300, false);
    const large = answerDownThenJumpUp(300);
    expect({
      small,
      large,
      within: large.answer <= small.answer + SLACK && large.move <= small.move + SLACK,
    }).toMatchObject({
      within: true,
    });
  }, 120_000);
});
