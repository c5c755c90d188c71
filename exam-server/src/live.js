// The live channel: socket.io at /socket-io. Each paper type has a room for the invigilator's
// tools, which see every session, and one room per student, which sees only that student's
// sessions. Who may join which is decided by `access` (liveAccess.js); a join or leave sent with
// an acknowledgement is answered `{ ok: true }` or `{ error: { code, message } }`.
import { Server } from 'socket.io';
import { isOriginAllowed } from './config.js';
import { CODES } from './errors.js';

const staffRoom = (examTypeId) => `examType:${examTypeId}`;
const studentRoom = (examTypeId, studentId) => `examType:${examTypeId}:student:${studentId}`;
const roomOf = (viewer, examTypeId) =>
  viewer.admin ? staffRoom(examTypeId) : studentRoom(examTypeId, viewer.studentId);

const validId = (payload) =>
  payload && typeof payload.examTypeId === 'string' && payload.examTypeId.length > 0 && payload.examTypeId.length <= 100
    ? payload.examTypeId
    : null;
const NO_ID = { code: CODES.BAD_USER_INPUT, message: 'Name the paper type to follow ({ examTypeId }).' };

/** Whether a request comes from a page the server itself served (the invigilator's console). */
const sameOrigin = (req) => {
  const origin = req.headers.origin;
  return Boolean(
    origin && req.headers.host && (origin === `http://${req.headers.host}` || origin === `https://${req.headers.host}`),
  );
};

/**
 * `staffView(session)`, when given, adds `hall` (the console's row of the session) to what the
 * staff room hears; it runs only while someone is in that room.
 */
export function attachLive(httpServer, { allowedOrigins, access, staffView = null }) {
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
      callback(null, !origin || isOriginAllowed(origin, allowedOrigins) || sameOrigin(req));
    },
  });
  io.use((socket, next) => {
    socket.data.viewer = access.viewerOf(socket.handshake.auth, socket.handshake.address);
    next();
  });
  io.on('connection', (socket) => {
    const answer = (ack, reply) => typeof ack === 'function' && ack(reply);
    socket.on('joinExamRoom', (payload, ack) => {
      const id = validId(payload);
      const refusal = id ? access.joinRefusal(socket.data.viewer, id) : NO_ID;
      if (refusal) return answer(ack, { error: refusal });
      socket.join(roomOf(socket.data.viewer, id));
      answer(ack, { ok: true });
    });
    socket.on('leaveExamRoom', (payload, ack) => {
      const id = validId(payload);
      if (!id) return answer(ack, { error: NO_ID });
      if (socket.data.viewer) socket.leave(roomOf(socket.data.viewer, id));
      answer(ack, { ok: true });
    });
  });
  /** Sockets of a student's room whose sign-in has expired stop hearing it. */
  function leaveIfSignedOut(room) {
    for (const id of [...(io.of('/').adapter.rooms.get(room) ?? [])]) {
      const socket = io.of('/').sockets.get(id);
      if (socket && !access.stillWatching(socket.data.viewer)) socket.leave(room);
    }
  }

  return {
    io,
    /** Sends a session change to the invigilators of its paper type and to its own student. */
    broadcast(examTypeId, payload) {
      const studentId = payload.session?.studentId;
      if (studentId) leaveIfSignedOut(studentRoom(examTypeId, studentId));
      const staff = staffRoom(examTypeId);
      if (staffView && io.of('/').adapter.rooms.get(staff)?.size) {
        io.to(staff).emit('studentExamSession', { ...payload, hall: staffView(payload.session) });
        if (studentId) io.to(studentRoom(examTypeId, studentId)).emit('studentExamSession', payload);
        return;
      }
      const to = io.to(staff);
      (studentId ? to.to(studentRoom(examTypeId, studentId)) : to).emit('studentExamSession', payload);
    },
    /** Sends the invigilators of a paper type a hall row that no session change carries. */
    broadcastHallRow(examTypeId, hall) {
      io.to(staffRoom(examTypeId)).emit('hallRow', { hall });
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
