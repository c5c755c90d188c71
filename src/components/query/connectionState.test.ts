// @vitest-environment node
import { Emitter } from '@socket.io/component-emitter';
import { getConnectionState, subscribeConnectionState, trackConnectionState } from './connectionState';

// socket.io-client's own emitter class stands in for the socket and its manager,
// so the library's notifications can be fired in any order.
function fakeSocket(connected = false) {
  const socket = new Emitter() as Emitter<never, never> & { connected: boolean; io: Emitter<never, never> };
  socket.connected = connected;
  socket.io = new Emitter();
  const fire = (target: 'socket' | 'io', event: string) =>
    ((target === 'socket' ? socket : socket.io) as unknown as { emit(e: string): void }).emit(event);
  return { socket, fire };
}

let stop: () => void = () => undefined;
afterEach(() => stop());

describe('connection state', () => {
  it.each([
    [true, 'connected'],
    [false, 'disconnected'],
  ])('starts from the socket (connected: %s → %s)', (connected, state) => {
    stop = trackConnectionState(fakeSocket(connected).socket);
    expect(getConnectionState()).toBe(state);
  });

  it('follows a drop, five failed reconnection attempts and a later recovery', () => {
    const { socket, fire } = fakeSocket(true);
    stop = trackConnectionState(socket);
    const seen: string[] = [];
    const unsubscribe = subscribeConnectionState((state) => seen.push(state));
    fire('socket', 'disconnect');
    for (let attempt = 0; attempt < 5; attempt++) {
      fire('io', 'reconnect_attempt');
      fire('socket', 'connect_error');
    }
    fire('io', 'reconnect_failed');
    expect(getConnectionState()).toBe('failed');
    fire('socket', 'connect');
    fire('io', 'reconnect');
    unsubscribe();
    fire('socket', 'disconnect');
    expect(seen).toEqual([
      'disconnected',
      ...Array.from({ length: 5 }, () => ['reconnecting', 'error']).flat(),
      'failed',
      'connected',
      'connected', // told again although the value did not change
    ]);
    expect(getConnectionState()).toBe('disconnected');
  });

  it('does not listen for reconnection notifications on the socket itself, nor connection ones on the manager', () => {
    const { socket, fire } = fakeSocket(false);
    stop = trackConnectionState(socket);
    fire('socket', 'reconnect_failed');
    fire('io', 'connect');
    expect(getConnectionState()).toBe('disconnected');
  });

  it('keeps telling the other subscribers when one of them throws', () => {
    const { socket, fire } = fakeSocket(false);
    stop = trackConnectionState(socket);
    const errorLog = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const offBad = subscribeConnectionState(() => {
      throw new Error('screen gone');
    });
    const seen: string[] = [];
    const offGood = subscribeConnectionState((state) => seen.push(state));
    fire('socket', 'connect');
    offBad();
    offGood();
    expect(seen).toEqual(['connected']);
    expect(errorLog).toHaveBeenCalledTimes(1);
    errorLog.mockRestore();
  });
});
