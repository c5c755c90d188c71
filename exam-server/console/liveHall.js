// The hall's live feed: the live channel's staff room of one paper type, joined with the admin
// token. Each (re)connection joins the room and then reads the whole hall once, so news missed
// while the channel was down is caught up; after that every change arrives as it happens.
import { io } from '/invigilate/vendor/socket.io.esm.min.js';

export const LIVE_STATE = {
  connecting: 'Connecting…',
  live: 'Live',
  down: 'Connection lost; reconnecting…',
  refused: 'The live channel refused the admin token.',
};

/**
 * Opens the feed. `onRow(row)` gets each session row the server announces, `onCatchUp()` runs
 * after each join (read the hall then), `onState(key)` follows the connection.
 */
export function openLiveHall({ token, examTypeId, onRow, onCatchUp, onState }) {
  const socket = io(window.location.origin, {
    path: '/socket-io',
    auth: { token },
    transports: ['websocket'],
    reconnectionDelayMax: 5000,
  });
  onState('connecting');
  async function join() {
    const reply = await socket
      .timeout(10_000)
      .emitWithAck('joinExamRoom', { examTypeId })
      .catch(() => null);
    if (reply?.ok) {
      onState('live');
      onCatchUp();
    } else if (reply?.error) {
      onState('refused');
    } else if (socket.connected) {
      setTimeout(join, 2000); // no answer in time: ask again while the connection holds
    }
  }
  socket.on('connect', join);
  socket.on('disconnect', () => onState('down'));
  socket.on('connect_error', () => onState('down'));
  socket.on('studentExamSession', (payload) => {
    if (payload?.hall) onRow(payload.hall);
  });
  socket.on('hallRow', (payload) => {
    if (payload?.hall) onRow(payload.hall);
  });
  return {
    get connected() {
      return socket.connected;
    },
    close() {
      socket.off();
      socket.disconnect();
    },
  };
}
