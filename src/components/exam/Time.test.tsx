import { act, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../test/renderWithProviders';
import { makeStore } from '../../store/Store';
import { setExam, setPaused, setTimeLeft } from '../../store/ExamStore';
import Time from './Time';

const shown = () => screen.getByRole('timer').querySelector('.time-value')!.textContent;
const tick = (secs: number) => act(() => vi.advanceTimersByTime(secs * 1000));

function mount(time: number, stopped = false) {
  localStorage.setItem('time', JSON.stringify(time));
  const store = makeStore();
  return renderWithProviders(<Time stopped={stopped} />, { store });
}

describe('Time', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('counts down every second and persists only at multiples of ten', () => {
    const { store } = mount(23);
    expect(shown()).toBe('0:0:23');
    tick(2);
    expect(shown()).toBe('0:0:21');
    expect(store.getState().exam.time).toBe(23);
    tick(1);
    expect(store.getState().exam.time).toBe(20);
    expect(localStorage.getItem('time')).toBe('20');
    tick(9);
    expect(shown()).toBe('0:0:11');
    expect(store.getState().exam.time).toBe(20);
  });

  it('reaches zero from one on the same tick, and stays there', () => {
    const { store } = mount(1);
    tick(1);
    expect(shown()).toBe('0:0:00');
    expect(store.getState().exam.time).toBe(0);
    tick(5);
    expect(shown()).toBe('0:0:00');
  });

  it('holds still while paused or stopped and resumes from the same value', () => {
    const { store, rerender } = mount(100);
    tick(3);
    act(() => store.dispatch(setPaused(true)));
    tick(10);
    expect(shown()).toBe('0:1:37');
    act(() => store.dispatch(setPaused(false)));
    tick(2);
    expect(shown()).toBe('0:1:35');
    rerender(<Time stopped />);
    tick(10);
    expect(shown()).toBe('0:1:35');
  });

  it('adds time granted at zero and counts it down again', () => {
    const { store } = mount(0);
    tick(3);
    act(() => store.dispatch(setExam({ name: 'x', time: 120, initialTime: 120 })));
    expect(shown()).toBe('0:2:00');
    tick(1);
    expect(shown()).toBe('0:1:59');
  });

  it('adds only the rise of the stored time while the live count runs ahead of it', () => {
    const { store } = mount(300);
    tick(7); // live 293, stored still 300
    act(() => store.dispatch(setTimeLeft(360))); // an extension of 60 on the stored value
    expect(shown()).toBe('0:5:53');
    act(() => store.dispatch(setTimeLeft(350))); // a fall of the stored value changes nothing
    expect(shown()).toBe('0:5:53');
  });
});
