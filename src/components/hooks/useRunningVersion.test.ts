import { renderHook, waitFor } from '@testing-library/react';
import pkg from '../../../package.json';
import { invoke, isHost } from '../../host/bridge';
import { useRunningVersion } from './useRunningVersion';

vi.mock('../../host/bridge', () => ({ isHost: vi.fn(), invoke: vi.fn() }));
const hostHere = vi.mocked(isHost);
const call = vi.mocked(invoke);

beforeEach(() => {
  hostHere.mockReset();
  call.mockReset();
});

describe('useRunningVersion', () => {
  it("is package.json's version in a plain browser, and asks no host", () => {
    hostHere.mockReturnValue(false);
    const { result } = renderHook(() => useRunningVersion());
    expect(result.current).toBe(pkg.version);
    expect(call).not.toHaveBeenCalled();
  });

  it("is the host's own version inside the host", async () => {
    hostHere.mockReturnValue(true);
    call.mockResolvedValue('1.0.3');
    const { result } = renderHook(() => useRunningVersion());
    await waitFor(() => expect(result.current).toBe('1.0.3'));
    expect(call).toHaveBeenCalledWith('plugin:app|version');
  });

  it.each([
    ['refuses', () => Promise.reject(new Error('not supported'))],
    ['answers nothing usable', () => Promise.resolve(null)],
  ])('keeps the built version when the host %s', async (_, answer) => {
    hostHere.mockReturnValue(true);
    let settled!: () => void;
    const done = new Promise<void>((r) => (settled = r));
    call.mockImplementation(() => answer().finally(() => setTimeout(settled)) as Promise<never>);
    const { result } = renderHook(() => useRunningVersion());
    await done;
    expect(result.current).toBe(pkg.version);
  });
});
