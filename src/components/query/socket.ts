// The page's one live channel to the live-event server. It carries nothing that
// identifies the student: the server learns only which exam rooms the page joins.
import { io, type ManagerOptions, type Socket, type SocketOptions } from 'socket.io-client';
import { SOCKET_URL } from '../../config';
import { trackConnectionState } from './connectionState';

export { getConnectionState, subscribeConnectionState, type ConnectionState } from './connectionState';

export const SOCKET_OPTIONS: Partial<ManagerOptions & SocketOptions> = {
  path: '/socket-io',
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
    trackConnectionState(socket);
  }
  return socket;
}

/** Whether the channel has been created yet (it never is closed once created). */
export function hasSocket(): boolean {
  return socket !== null;
}
