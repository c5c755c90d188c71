import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/react';
import { STORAGE_KEYS } from '../../../store/storageKeys';
import { setItemMakingRoom } from '../../../store/storageRoom';
import { useNotes } from './useNotes';

describe('useNotes', () => {
  afterEach(() => vi.restoreAllMocks());

  it('starts from the stored notes, writes them once when shown, and stores every change', () => {
    localStorage.setItem(STORAGE_KEYS.studentNotes, '<p>x = 4</p>');
    const { result } = renderHook(() => useNotes());
    expect(result.current.notes).toBe('<p>x = 4</p>');
    act(() => result.current.change('<p>x = 5</p>'));
    expect(localStorage.getItem(STORAGE_KEYS.studentNotes)).toBe('<p>x = 5</p>');
    expect(result.current).toMatchObject({ notes: '<p>x = 5</p>', kept: true });
  });

  it('leaves storage alone when there are no notes and none are stored', () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const { result } = renderHook(() => useNotes());
    expect(localStorage.getItem(STORAGE_KEYS.studentNotes)).toBeNull();
    expect(setItem).not.toHaveBeenCalled();
    expect(result.current).toMatchObject({ notes: '', kept: true });
  });

  it('says the notes were not kept when storage refuses them, and keeps them in the pad', () => {
    const { result } = renderHook(() => useNotes());
    vi.spyOn(Storage.prototype, 'setItem').mockImplementationOnce(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    act(() => result.current.change('<p>long working</p>'));
    expect(result.current).toMatchObject({ notes: '<p>long working</p>', kept: false });

    act(() => result.current.change('<p>long working.</p>'));
    expect(result.current.kept).toBe(true);
  });

  it('says the notes were not kept when they were dropped to make room for the answers', async () => {
    const { result } = renderHook(() => useNotes());
    act(() => result.current.change('n'.repeat(4_990_000)));
    expect(result.current.kept).toBe(true);

    setItemMakingRoom(STORAGE_KEYS.responses, 'a'.repeat(20_000));

    await waitFor(() => expect(result.current.kept).toBe(false));
    expect(result.current.notes).toHaveLength(4_990_000);
  });
});
