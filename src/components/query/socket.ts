// The page's one live channel to the live-event server. Its handshake carries the stored sign-in
// token (socket.io's `auth`), so that the server can send the student their own session only; a
// server that does not look for it is unaffected.
import { io, type ManagerOptions, type Socket, type SocketOptions } from 'socket.io-client';
import { SOCKET_URL } from '../../config';
import { readToken } from '../../store/token';
import { trackConnectionState } from './connectionState';

export { getConnectionState, subscribeConnectionState, type ConnectionState } from './connectionState';

const storedToken = (): string | null => readToken() || null;

/** The token the current connection's handshake carried. */
let handshakeToken: string | null = null;

/** The handshake's `auth`, read at every connection and reconnection: `{ token }`, or nothing when signed out. */
export function socketAuth(send: (data: object) => void): void {
  handshakeToken = storedToken();
  send(handshakeToken ? { token: handshakeToken } : {});
}

export const SOCKET_OPTIONS: Partial<ManagerOptions & SocketOptions> = {
  path: '/socket-io',
  auth: socketAuth,
  withCredentials: true,
  reconnection: true,
  reconnectionAttempts: 5,
  reconnectionDelay: 2000,
  autoConnect: true,
};

/** Socket event names, exactly as the live-event server uses them. */
export const SOCKET_EVENTS = {
  joinExamRoom: 'joinExamRoom',
  leaveExamRoom: 'leaveExamRoom',
  studentExamSession: 'studentExamSession',
} as const;

let socket: Socket | null = null;

/**
 * The one socket. Created (and connecting) on the first call, then kept for the
 * page's whole life; the page entry calls it at load. Creating it on first use
 * keeps modules that merely import the hooks from dialling out.
 */
export function getSocket(): Socket {
  if (!socket) {
    socket = io(SOCKET_URL, SOCKET_OPTIONS);
    renewHandshakeOnSignIn(socket);
    trackConnectionState(socket);
  }
  return socket;
}

/**
 * The channel connects when the page loads, usually before anyone signs in, and a sign-in does
 * not reconnect it. So when a room join goes out while the stored token differs from the one the
 * connection was opened with, the channel connects again right after it, now with that token;
 * the exam screen joins again as soon as it is back ("connected").
 */
function renewHandshakeOnSignIn(channel: Socket): void {
  let renewing = false;
  channel.onAnyOutgoing((event: string) => {
    if (event !== SOCKET_EVENTS.joinExamRoom || renewing || storedToken() === handshakeToken) return;
    renewing = true;
    queueMicrotask(() => {
      renewing = false;
      channel.disconnect().connect();
    });
  });
}

/**
 * After a sign-in again on an open screen: a channel opened with another token connects again
 * with the stored one (the screen joins its room again once it is back).
 */
export function renewSocketSignIn(): void {
  if (!socket || storedToken() === handshakeToken) return;
  socket.disconnect().connect();
}

/** Whether the channel has been created yet (it never is closed once created). */
export function hasSocket(): boolean {
  return socket !== null;
}
