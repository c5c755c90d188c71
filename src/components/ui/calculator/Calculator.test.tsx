import { beforeAll, describe, expect, it } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MotionGlobalConfig } from 'framer-motion';
import { renderWithProviders } from '../../../test/renderWithProviders';
import { STORAGE_KEYS } from '../../../store/storageKeys';
import { Calculator } from './Calculator';

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});

const result = () => screen.getByTestId('calc-result').textContent;
const expression = () => screen.getByTestId('calc-expression').textContent;

async function openCalculator() {
  const user = userEvent.setup();
  const view = renderWithProviders(<Calculator />);
  await user.click(screen.getByRole('button', { name: 'Open Calculator' }));
  // The first opening fetches the window's code (mathjs), which takes a while under test.
  await screen.findByRole('dialog', { name: 'Scientific Calculator' }, { timeout: 10_000 });
  return { user, ...view };
}

describe('Calculator', () => {
  it('works from its keys, stores what the student did, and is brought back after a reload', async () => {
    const { user, unmount } = await openCalculator();
    for (const key of ['2', 'π', '=']) await user.click(screen.getByRole('button', { name: key }));
    expect(result()).toBe('6.28318530718');
    await user.click(screen.getByRole('button', { name: 'M+' }));
    await user.click(screen.getByRole('button', { name: 'DEG' }));
    expect(screen.getByText('Mem: 6.28318530718')).toBeInTheDocument();
    expect(localStorage.getItem(STORAGE_KEYS.calcResult)).toBe('6.28318530718');
    expect(localStorage.getItem(STORAGE_KEYS.calcMemory)).toBe('6.28318530718');
    expect(localStorage.getItem(STORAGE_KEYS.calcAngleMode)).toBe('rad');

    unmount();
    await openCalculator();
    expect(result()).toBe('6.28318530718');
    expect(screen.getByRole('button', { name: 'RAD' })).toBeInTheDocument();
  });

  it('takes the keyboard while open, leaving shortcuts and text boxes alone', async () => {
    await openCalculator();
    const field = document.body.appendChild(document.createElement('input'));
    fireEvent.keyDown(field, { key: 's' });
    fireEvent.keyDown(document.body, { key: 'c', ctrlKey: true });
    for (const key of ['s', '3', '0', 'Enter']) fireEvent.keyDown(document.body, { key });
    expect(result()).toBe('0.5');
    fireEvent.keyDown(document.body, { key: '+' });
    expect(expression()).toBe('+');
    expect(result()).toBe('');
  });

  it('leaves the focus on the window after a key is clicked, so Enter then means "="', async () => {
    const { user } = await openCalculator();
    for (const key of ['4', '*', '2']) await user.click(screen.getByRole('button', { name: key }));
    await user.keyboard('{Enter}');
    expect(result()).toBe('8');
  });

  it('closes from its close button and from Escape, giving the focus back to the dock', async () => {
    const { user } = await openCalculator();
    await user.click(screen.getByRole('button', { name: 'Close the Scientific Calculator window' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const dock = screen.getByRole('button', { name: 'Open Calculator' });
    expect(dock).toHaveFocus();
    fireEvent.keyDown(document.body, { key: '7' });

    await user.click(dock);
    expect(await screen.findByRole('dialog')).toHaveFocus();
    expect(expression()).toBe('0');
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getByRole('button', { name: 'Open Calculator' })).toHaveFocus();
  });

  it('steps aside while the paper is covered and comes back after', async () => {
    const { rerender } = await openCalculator();
    rerender(<Calculator covered />);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    fireEvent.keyDown(document.body, { key: '9' });
    rerender(<Calculator />);
    await screen.findByRole('dialog');
    expect(expression()).toBe('0');
  });

  it('clamps a stored layout into the window when the dock is shown, and again on resize', async () => {
    localStorage.setItem(STORAGE_KEYS.calcLayout, JSON.stringify({ x: 5000, y: -40, width: '320px', height: 2000 }));
    renderWithProviders(<Calculator />);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.calcLayout)!)).toEqual({
      x: window.innerWidth - 320,
      y: 0,
      width: 320,
      height: window.innerHeight,
    });
    const wide = window.innerWidth;
    try {
      act(() => {
        window.innerWidth = 500;
        window.dispatchEvent(new Event('resize'));
      });
      expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.calcLayout)!)).toMatchObject({ x: 180, width: 320 });
    } finally {
      window.innerWidth = wide;
    }
  });
});
