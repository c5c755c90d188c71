import { useEffect, useState } from 'react';
import { getSocket, SOCKET_EVENTS } from '../query/socket';
import { applySessionEvent, EMPTY_SESSION_VIEW, type SessionView } from '../query/sessionUpdate';
import useSocketConnectionState from './useSocketConnectionState';

type Id = string | number | null | undefined;

/**
 * Joins the room of `examTypeId` while the channel is connected and follows the
 * session `sessionId` there. Leaves the room when the channel drops, the exam type
 * changes or the screen is left; a new join follows each return to "connected".
 * Messages emitted while the channel is down are sent in order on reconnection,
 * so the leave reaches the server before the re-join.
 */
export function useStudentExamSession(sessionId: Id, examTypeId: Id): SessionView {
  const connection = useSocketConnectionState();
  const [view, setView] = useState<SessionView>(EMPTY_SESSION_VIEW);

  useEffect(() => {
    if (examTypeId === null || examTypeId === undefined || examTypeId === '' || connection !== 'connected') return;
    const socket = getSocket();
    const room = { examTypeId };
    socket.emit(SOCKET_EVENTS.joinExamRoom, room);
    return () => {
      socket.emit(SOCKET_EVENTS.leaveExamRoom, room);
    };
  }, [examTypeId, connection]);

  useEffect(() => {
    const socket = getSocket();
    const onUpdate = (payload: unknown) =>
      setView((previous) => applySessionEvent(previous, payload, sessionId) ?? previous);
    socket.on(SOCKET_EVENTS.studentExamSession, onUpdate);
    return () => {
      socket.off(SOCKET_EVENTS.studentExamSession, onUpdate);
    };
  }, [sessionId]);

  return view;
}

export default useStudentExamSession;
