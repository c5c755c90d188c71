import { readToken, removeToken, storeToken } from './token';
import { STORAGE_KEYS } from './storageKeys';

describe('the stored token', () => {
  it('is kept as plain text, read back as it was given, and removed', () => {
    expect(readToken()).toBeNull();
    storeToken('eyJ.tok"en');
    expect(localStorage.getItem(STORAGE_KEYS.token)).toBe('eyJ.tok"en');
    expect(readToken()).toBe('eyJ.tok"en');
    removeToken();
    expect(readToken()).toBeNull();
  });

  it('reads as absent and removes quietly when storage cannot be reached, but a refused write fails', () => {
    const denied = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    const spies = [
      vi.spyOn(Storage.prototype, 'getItem').mockImplementation(denied),
      vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(denied),
      vi.spyOn(Storage.prototype, 'setItem').mockImplementation(denied),
    ];
    try {
      expect(readToken()).toBeNull();
      expect(() => removeToken()).not.toThrow();
      expect(() => storeToken('tok')).toThrow('denied');
    } finally {
      spies.forEach((spy) => spy.mockRestore());
    }
  });
});
