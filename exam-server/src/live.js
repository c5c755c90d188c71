// The live channel: socket.io at /socket-io, one room per exam type.
import { Server } from 'socket.io';
import { isOriginAllowed } from './config.js';

const roomOf = (examTypeId) => `examType:${examTypeId}`;
const validId = (payload) =>
  payload && typeof payload.examTypeId === 'string' && payload.examTypeId.length > 0 && payload.examTypeId.length <= 100
    ? payload.examTypeId
    : null;

export function attachLive(httpServer, { allowedOrigins }) {
  let blockedUntil = 0;
  const io = new Server(httpServer, {
    path: '/socket-io',
    serveClient: false,
    maxHttpBufferSize: 100_000,
    cors: {
      origin: (origin, callback) => callback(null, origin ? isOriginAllowed(origin, allowedOrigins) : true),
      credentials: true,
    },
    // Browsers do not apply CORS to websockets: refuse other origins here as well.
    allowRequest: (req, callback) => {
      const origin = req.headers.origin;
      if (Date.now() < blockedUntil) return callback('live channel unavailable', false);
      callback(null, !origin || isOriginAllowed(origin, allowedOrigins));
    },
  });
  io.on('connection', (socket) => {
    socket.on('joinExamRoom', (payload) => {
      const id = validId(payload);
      if (id) socket.join(roomOf(id));
    });
    socket.on('leaveExamRoom', (payload) => {
      const id = validId(payload);
      if (id) socket.leave(roomOf(id));
    });
  });
  return {
    io,
    broadcast(examTypeId, payload) {
      io.to(roomOf(examTypeId)).emit('studentExamSession', payload);
    },
    /** Cuts every live connection. Not permanent: clients reconnect by themselves. */
    dropAll({ permanent = false } = {}) {
      let n = 0;
      for (const socket of io.of('/').sockets.values()) {
        n += 1;
        if (permanent) socket.disconnect(true);
        else socket.conn.close();
      }
      return n;
    },
    /** Refuses new live connections for a while (reconnection attempts fail). */
    block(ms) {
      blockedUntil = Date.now() + ms;
    },
    connectionCount: () => io.of('/').sockets.size,
    close: () => new Promise((resolve) => io.close(() => resolve())),
  };
}
