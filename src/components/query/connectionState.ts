// The page-wide state of the live channel, moved by the socket library's
// notifications. Every notification sets the value and tells every subscriber,
// even when the value stays the same.

export type ConnectionState = 'connected' | 'disconnected' | 'error' | 'reconnecting' | 'failed';

/** Library notification → new state. The first three come from the socket, the rest from its manager. */
export const SOCKET_STATE_EVENTS = {
  connect: 'connected',
  disconnect: 'disconnected',
  connect_error: 'error',
} as const satisfies Record<string, ConnectionState>;

export const MANAGER_STATE_EVENTS = {
  reconnect_attempt: 'reconnecting',
  reconnect: 'connected',
  reconnect_failed: 'failed',
} as const satisfies Record<string, ConnectionState>;

type Listener = (state: ConnectionState) => void;

interface EmitterLike {
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- socket.io types its event names per emitter
  on(event: any, fn: (...args: any[]) => void): unknown;
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- socket.io types its event names per emitter
  off(event: any, fn?: (...args: any[]) => void): unknown;
}

/** What the state machine needs of a socket.io-client Socket. */
export interface TrackableSocket extends EmitterLike {
  connected: boolean;
  io: EmitterLike;
}

let current: ConnectionState = 'disconnected';
const subscribers = new Set<Listener>();

export function getConnectionState(): ConnectionState {
  return current;
}

/** Calls `listener` on every later notification; returns the unsubscribe function. */
export function subscribeConnectionState(listener: Listener): () => void {
  subscribers.add(listener);
  return () => {
    subscribers.delete(listener);
  };
}

function setConnectionState(next: ConnectionState): void {
  current = next;
  for (const listener of [...subscribers]) {
    try {
      listener(next);
    } catch (error) {
      console.error('Connection state subscriber failed:', error);
    }
  }
}

/**
 * Starts following `socket`: the state becomes "connected" when it already is,
 * "disconnected" otherwise, then moves with each notification. Returns a function
 * that stops following it.
 */
export function trackConnectionState(socket: TrackableSocket): () => void {
  const detach: Array<() => void> = [];
  const follow = (emitter: EmitterLike, table: Record<string, ConnectionState>) => {
    for (const [event, state] of Object.entries(table)) {
      const handler = () => setConnectionState(state);
      emitter.on(event, handler);
      detach.push(() => emitter.off(event, handler));
    }
  };
  follow(socket, SOCKET_STATE_EVENTS);
  follow(socket.io, MANAGER_STATE_EVENTS);
  setConnectionState(socket.connected ? 'connected' : 'disconnected');
  return () => detach.forEach((off) => off());
}
