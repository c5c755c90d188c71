import { fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { Route, Routes } from 'react-router-dom';
import { STORAGE_KEYS } from '../../store/storageKeys';
import { makeStore } from '../../store/Store';
import { renderWithProviders } from '../../test/renderWithProviders';
import type { PreferencesApi } from '../preferences/preferencesApi';
import type { PreferencesPatch } from '../preferences/examPreferences';
import { Settings } from './Settings';

function mount(student: Record<string, unknown>) {
  localStorage.setItem(STORAGE_KEYS.student, JSON.stringify({ firstName: 'ada', lastName: 'obi', ...student }));
  const saved: PreferencesPatch[] = [];
  const api: PreferencesApi = {
    watch: () => () => undefined, // the server has not answered yet
    save: async (patch) => (saved.push(patch), null),
  };
  const view = renderWithProviders(
    <Routes>
      <Route path="/settings" element={<Settings api={api} />} />
      <Route path="/dashboard" element={<p>dashboard screen</p>} />
    </Routes>,
    { store: makeStore(), route: '/settings' },
  );
  return { ...view, saved };
}

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => undefined));
afterEach(() => vi.restoreAllMocks());

it('every switch is reached and changed from the keyboard, announced with its state and help', async () => {
  const user = userEvent.setup();
  const { saved, store } = mount({ id: 's1', hasSeenExamGuide: true });
  expect(screen.getByText('Loading your settings…')).toBeInTheDocument();
  const move = screen.getByRole('switch', { name: 'Move to the next question after I choose an answer' });
  expect(move).toHaveAttribute('aria-checked', 'true');
  expect(move).toHaveAccessibleDescription(
    'Only after the first answer to a question. Written answers never move on by themselves.',
  );
  const skip = screen.getByRole('switch', { name: "Skip the app's tutorial when I sign in" });
  expect(skip).toHaveAttribute('aria-checked', 'true');

  screen.getByRole('button', { name: 'Back to dashboard' }).focus(); // after the student panel
  await user.tab();
  expect(move).toHaveFocus();
  await user.keyboard(' ');
  expect(move).toHaveAttribute('aria-checked', 'false');
  await user.tab();
  await user.keyboard('{Enter}');
  await user.tab();
  expect(skip).toHaveFocus();
  await user.keyboard(' ');
  expect(skip).toHaveAttribute('aria-checked', 'false');
  expect(saved).toEqual([{ autoAdvance: false }, { askAboutAutoAdvance: false }, { skipTutorial: false }]);
  expect(store.getState().student.student?.hasSeenExamGuide).toBe(false);

  await user.tab();
  expect(screen.getByRole('button', { name: 'Watch' })).toHaveFocus();
  await user.keyboard('{Enter}');
  expect(screen.getByRole('dialog', { name: 'Welcome to the CBT exam' })).toBeInTheDocument();
  expect(move.closest('[inert]')).not.toBeNull(); // the screen behind the guide cannot be reached
  fireEvent.click(screen.getByRole('button', { name: 'Skip' }));
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(move.closest('[inert]')).toBeNull();
  expect(screen.getByRole('button', { name: 'Watch' })).toHaveFocus();
  expect(saved).toHaveLength(3); // watching changes no setting
  expect(store.getState().student.student?.hasSeenExamGuide).toBe(false);

  fireEvent.click(screen.getByRole('button', { name: 'Back to dashboard' }));
  expect(screen.getByText('dashboard screen')).toBeInTheDocument();
});

it('an exam-code candidate has no tutorial switch', () => {
  mount({ id: 'c1', isExternalCandidate: true });
  expect(screen.getByText('The tutorial always opens for exam-code candidates.')).toBeInTheDocument();
  expect(screen.getAllByRole('switch')).toHaveLength(2);
});
