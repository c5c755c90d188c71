import { afterEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_KEYS } from './storageKeys';
import { onSpareDropped, setItemMakingRoom } from './storageRoom';

// jsdom's local storage holds 5,000,000 characters per origin, like the browsers'.
const fillWithNotes = () => {
  localStorage.setItem(STORAGE_KEYS.studentNotes, 'n'.repeat(4_990_000));
};

describe('setItemMakingRoom', () => {
  afterEach(() => vi.restoreAllMocks());

  it('drops the stored notes when the answers need the room, and says so', async () => {
    fillWithNotes();
    expect(() => localStorage.setItem(STORAGE_KEYS.responses, 'a'.repeat(20_000))).toThrow();
    const dropped = vi.fn();
    const stop = onSpareDropped(dropped);

    setItemMakingRoom(STORAGE_KEYS.responses, 'a'.repeat(20_000));

    expect(localStorage.getItem(STORAGE_KEYS.responses)).toHaveLength(20_000);
    expect(localStorage.getItem(STORAGE_KEYS.studentNotes)).toBeNull();
    await Promise.resolve();
    expect(dropped).toHaveBeenCalledWith(STORAGE_KEYS.studentNotes);
    stop();
  });

  it('keeps the notes when the value fits', () => {
    localStorage.setItem(STORAGE_KEYS.studentNotes, 'my notes');
    setItemMakingRoom(STORAGE_KEYS.responses, '[]');
    expect(localStorage.getItem(STORAGE_KEYS.studentNotes)).toBe('my notes');
  });

  it('throws the refusal when even without the notes there is no room', () => {
    localStorage.setItem(STORAGE_KEYS.studentNotes, 'short');
    expect(() => setItemMakingRoom(STORAGE_KEYS.responses, 'a'.repeat(5_100_000))).toThrow(DOMException);
    expect(localStorage.getItem(STORAGE_KEYS.responses)).toBeNull();
  });

  it('never drops the notes for a failure that is not about room', () => {
    localStorage.setItem(STORAGE_KEYS.studentNotes, 'my notes');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(() => setItemMakingRoom(STORAGE_KEYS.responses, '[]')).toThrow('denied');
    expect(localStorage.getItem(STORAGE_KEYS.studentNotes)).toBe('my notes');
  });
});
