// What assistive technology meets on the exam screen: the grid's buttons, the options' group,
// the covers and dialogs (one of each, named and modal), and the time read out at a few moments.
import { act, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setPaused, setTimeLeft } from '../../store/ExamStore';
import { setNotification } from '../../store/NotificationStore';
import { setStatus } from '../../store/PortalStore';
import { paper } from '../../test/fixtures';
import { fakeApi, mountExam, storeExam, wait } from '../../test/examTestKit';
import { timeAnnouncement } from './logic/timeAnnouncement';

beforeEach(() => {
  document.body.innerHTML = '<div id="message"></div><div id="notification"></div><div id="overlay"></div>';
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const grid = () => within(screen.getByRole('navigation', { name: 'Questions' }));

describe('the question grid', () => {
  it('names each button by section and number, says answered, and marks the current one', () => {
    storeExam(paper([[2, 1]]));
    mountExam(fakeApi().api);
    const names = grid()
      .getAllByRole('button')
      .map((b) => [b.getAttribute('aria-label'), b.getAttribute('aria-current')]);
    expect(names).toEqual([
      ['Section 1 question 1', 'true'],
      ['Section 1 question 2', null],
      ['Section 2 question 1', null],
    ]);
    fireEvent.click(screen.getAllByRole('radio')[1]);
    fireEvent.click(grid().getByRole('button', { name: 'Section 2 question 1' }));
    expect(grid().getByRole('button', { name: 'Section 1 question 1, answered' })).not.toHaveAttribute('aria-current');
    expect(grid().getByRole('button', { name: 'Section 2 question 1' })).toHaveAttribute('aria-current', 'true');
  });
});

describe('the options of a question', () => {
  it('form one radio group named by the question number and text', () => {
    storeExam(paper([[1]]));
    mountExam(fakeApi().api);
    const group = screen.getByRole('radiogroup');
    expect(group).toHaveAccessibleName('Question 1 q0-0-0?');
    expect(within(group).getAllByRole('radio')).toHaveLength(2);
    expect(within(group).getByRole('radio', { name: 'A' })).toHaveAttribute('name', 'answer-q0-0-0');
  });
});

describe('covers and dialogs', () => {
  it.each([
    {
      cover: 'the hand-in warning',
      raise: (store: any) => store.dispatch(setStatus({ message: 'submit anyway?', type: 'warning' })),
      name: 'Submit anyway?',
    },
    {
      cover: 'a hand-in failure',
      raise: (store: any) => store.dispatch(setStatus({ message: 'network down', type: 'error' })),
      name: 'Network down',
    },
    { cover: 'the pause', raise: (store: any) => store.dispatch(setPaused(true)), name: 'Assessment Paused' },
  ])('$cover: exactly one named modal dialog, the layer group copy hidden', ({ raise, name }) => {
    storeExam(paper([[1]]));
    const { store } = mountExam(fakeApi().api);
    act(() => raise(store));
    const dialogs = screen.getAllByRole('alertdialog');
    expect(dialogs).toHaveLength(1);
    expect(dialogs[0]).toHaveAccessibleName(name);
    expect(dialogs[0]).toHaveAttribute('aria-modal', 'true');
    expect(dialogs[0].closest('.exam-covers')).not.toBeNull();
    // The copy is still drawn, behind the screen's own, but nobody can reach it.
    const copy = document.querySelector('#notification .message-layer, #overlay .pause-overlay');
    expect(copy).toHaveAttribute('aria-hidden', 'true');
    expect(copy).toHaveAttribute('inert');
    expect(document.activeElement?.closest('[role="alertdialog"]')).toBe(dialogs[0]);
  });
});

describe('the time read out', () => {
  it.each([
    [601, 600, '10 minutes left.'],
    [610, 600, '10 minutes left.'],
    [599, 590, null],
    [310, 300, '5 minutes left.'],
    [61, 60, '1 minute left.'],
    [60, 50, null],
    [300, 900, 'Extra time granted: 10 minutes added. 15 minutes left.'],
    [20, 50, 'Extra time granted: 30 seconds added. 50 seconds left.'],
    [1200, 1190, null],
  ])('from %i s to %i s says %s', (before, after, said) => {
    expect(timeAnnouncement(before, after)).toBe(said);
  });

  it('speaks from a polite region outside the covers: the 10-minute mark, added time, pause and resume', async () => {
    storeExam(paper([[1]]), {}, 620);
    const { store } = mountExam(fakeApi().api);
    const region = document.querySelector('[data-live-region]') as HTMLElement;
    expect(region).toHaveAttribute('aria-live', 'polite');
    expect(region).toHaveTextContent('');
    // The countdown itself runs down to the mark.
    await wait(10_000);
    expect(store.getState().exam.time).toBe(610);
    expect(region).toHaveTextContent('');
    await wait(10_000);
    expect(region).toHaveTextContent('10 minutes left.');
    act(() => {
      store.dispatch(setPaused(true));
    });
    expect(region).toHaveTextContent('The exam is paused.');
    // The pause makes the paper inert, never the region.
    expect(region.closest('[inert]')).toBeNull();
    act(() => {
      store.dispatch(setPaused(false));
    });
    expect(region).toHaveTextContent('The exam has resumed.');
    act(() => {
      store.dispatch(setTimeLeft(1200));
    });
    expect(region).toHaveTextContent('Extra time granted: 10 minutes added. 20 minutes left.');
  });
});

describe('what is said while a cover is up', () => {
  // A modal cover hides everything outside it from a screen reader, the screen's live region
  // and the notice bar included: the cover says the announcements and notices from inside.
  it.each([
    {
      cover: 'the hand-in warning',
      raise: (store: any) => store.dispatch(setStatus({ message: 'submit anyway?', type: 'warning' })),
      first: '',
    },
    {
      cover: 'a hand-in failure',
      raise: (store: any) => store.dispatch(setStatus({ message: 'network down', type: 'error' })),
      first: '',
    },
    {
      cover: 'the pause',
      raise: (store: any) => store.dispatch(setPaused(true)),
      first: 'The exam is paused. Your time has stopped.',
    },
  ])(
    '$cover: later announcements and notices from its own regions, earlier ones not again',
    async ({ raise, first }) => {
      storeExam(paper([[1]]), {}, 620);
      const { store } = mountExam(fakeApi().api);
      await wait(20_000);
      expect(document.querySelector('[data-live-region]')).toHaveTextContent('10 minutes left.');
      act(() => {
        store.dispatch(setNotification({ result: 'success', message: 'Saved before the cover.' }));
      });
      act(() => raise(store));
      const dialog = screen.getByRole('alertdialog');
      const polite = dialog.querySelector<HTMLElement>('[aria-live="polite"]')!;
      const urgent = dialog.querySelector<HTMLElement>('[aria-live="assertive"]')!;
      expect(polite).not.toBeNull();
      expect(urgent).not.toBeNull();
      expect(polite.textContent).toBe(first);
      expect(urgent.textContent).toBe('');

      act(() => {
        store.dispatch(setTimeLeft(1200));
      });
      expect(polite).toHaveTextContent('Extra time granted: 10 minutes added. 20 minutes left.');
      act(() => {
        store.dispatch(setNotification({ result: 'info', message: 'The invigilator has extended your exam time.' }));
      });
      expect(polite).toHaveTextContent(/^The invigilator has extended your exam time\. Extra time granted/);
      act(() => {
        store.dispatch(setNotification({ result: 'error', message: 'Your answers could not be saved.' }));
      });
      expect(urgent).toHaveTextContent('Your answers could not be saved.');
      expect(polite).not.toHaveTextContent('The invigilator has extended');
      // The copy drawn behind the screen's own cover says nothing anyone can hear.
      const copy = document.querySelector('#notification .message-layer, #overlay .pause-overlay');
      expect(copy?.closest('[aria-hidden="true"]')).not.toBeNull();
    },
  );
});
