import { act, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeStore } from '../../store/Store';
import { examPreferencesKey, STORAGE_KEYS, unsentPreferencesKey } from '../../store/storageKeys';
import { renderHookWithStore } from '../../test/renderWithProviders';
import type { ExamPreferencesReply } from '../query/operations';
import type { PreferencesApi } from './preferencesApi';
import type { PreferencesPatch } from './examPreferences';
import { useExamPreferences } from './useExamPreferences';

/**
 * A stand-in server holding one student's values: `answer()` pushes them to every watcher (as a
 * reply arriving), `down` makes every save fail, and `saved` lists each patch it took.
 */
function fakeServer(initial: ExamPreferencesReply) {
  let values = { ...initial };
  const watchers = new Set<(reply: ExamPreferencesReply) => void>();
  const server = {
    down: false,
    saved: [] as PreferencesPatch[],
    /** A save's reply also reaches the watchers (as it does through the response cache). */
    notifyOnSave: true,
    answer: () =>
      act(async () => {
        watchers.forEach((w) => w({ ...values }));
      }),
    api: {
      watch(onReply) {
        watchers.add(onReply);
        return () => watchers.delete(onReply);
      },
      async save(patch) {
        if (server.down) throw new Error('Failed to fetch');
        server.saved.push(patch);
        values = { ...values, ...patch };
        if (server.notifyOnSave) watchers.forEach((w) => w({ ...values }));
        return values;
      },
    } as PreferencesApi,
  };
  return server;
}

const SERVER_VALUES = { autoAdvance: true, askAboutAutoAdvance: true, skipTutorial: true };

function signIn(student: Record<string, unknown> = { id: 'st1', hasSeenExamGuide: false }) {
  localStorage.setItem(STORAGE_KEYS.student, JSON.stringify(student));
  return makeStore();
}

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => undefined));
afterEach(() => vi.restoreAllMocks());

describe('useExamPreferences', () => {
  it("shows this computer's values first, then the server's, and keeps them locally", async () => {
    localStorage.setItem(examPreferencesKey('st1'), '{"autoAdvance":false}');
    const server = fakeServer(SERVER_VALUES);
    const { result } = renderHookWithStore(() => useExamPreferences(server.api), signIn());
    expect(result.current.prefs).toEqual({ autoAdvance: false, askAboutAutoAdvance: true, skipTutorial: false });
    expect(result.current.loading).toBe(true);
    await server.answer();
    expect(result.current.prefs).toEqual(SERVER_VALUES);
    expect(result.current.loading).toBe(false);
    expect(JSON.parse(localStorage.getItem(examPreferencesKey('st1'))!)).toEqual(SERVER_VALUES);
  });

  it('keeps a change the server refused, shows it over stale server values, and sends it when the server answers', async () => {
    const server = fakeServer(SERVER_VALUES);
    const { result, store } = renderHookWithStore(
      () => useExamPreferences(server.api),
      signIn({ id: 'st1', hasSeenExamGuide: true }),
    );
    await server.answer();
    server.down = true;
    let accepted: boolean | undefined;
    await act(async () => {
      accepted = await result.current.update({ autoAdvance: false, skipTutorial: false });
    });
    expect(accepted).toBe(false);
    expect(console.warn).toHaveBeenCalledWith('[useExamPreferences] save failed:', 'Failed to fetch');
    expect(result.current.prefs).toEqual({ autoAdvance: false, askAboutAutoAdvance: true, skipTutorial: false });
    expect(store.getState().student.student?.hasSeenExamGuide).toBe(false);
    expect(JSON.parse(localStorage.getItem(unsentPreferencesKey('st1'))!)).toEqual({
      autoAdvance: false,
      skipTutorial: false,
    });

    await server.answer(); // heard from while saves still fail: its old values stay under the change
    expect(result.current.prefs.autoAdvance).toBe(false);
    server.down = false;
    await server.answer();
    await waitFor(() => expect(server.saved).toEqual([{ autoAdvance: false, skipTutorial: false }]));
    expect(localStorage.getItem(unsentPreferencesKey('st1'))).toBeNull();
    expect(result.current.prefs).toEqual({ autoAdvance: false, askAboutAutoAdvance: true, skipTutorial: false });
  });

  it('a later accepted change does not take an earlier refused one off the unsent list', async () => {
    const server = fakeServer(SERVER_VALUES);
    const { result } = renderHookWithStore(() => useExamPreferences(server.api), signIn());
    server.notifyOnSave = false;
    server.down = true;
    await act(() => result.current.update({ askAboutAutoAdvance: false }));
    server.down = false;
    await act(() => result.current.update({ autoAdvance: false }));
    expect(JSON.parse(localStorage.getItem(unsentPreferencesKey('st1'))!)).toEqual({ askAboutAutoAdvance: false });
  });

  it('starts again from the new student when the student changes', async () => {
    localStorage.setItem(examPreferencesKey('st2'), '{"askAboutAutoAdvance":false}');
    const server = fakeServer(SERVER_VALUES);
    const { result, store } = renderHookWithStore(() => useExamPreferences(server.api), signIn());
    await server.answer();
    act(() => {
      store.dispatch({ type: 'student/setStudent', payload: { id: 'st2', hasSeenExamGuide: false } });
    });
    expect(result.current.prefs).toEqual({ autoAdvance: true, askAboutAutoAdvance: false, skipTutorial: false });
    expect(result.current.loading).toBe(true);
  });
});
