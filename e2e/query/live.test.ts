// @vitest-environment jsdom
// The live channel against the reference exam server: rooms, the student's own session,
// a dropped connection, a channel that gave up reconnecting, and a sign-in after connecting.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { DEMO, setUpJourney, STORAGE_KEYS } from '../harness';

// Socket events update the hooks outside React's act(); these are not component tests.
(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;

const OBJECTIVE = DEMO.exams.internal.types.objective;
const THEORY = DEMO.exams.internal.types.theory;

const journey = setUpJourney();
let q: typeof import('../../src/components/query/client');
let ops: typeof import('../../src/components/query/operations');
let live: typeof import('../../src/components/query/socket');
let state: typeof import('../../src/components/query/connectionState');
let hooks: {
  useStudentExamSession: typeof import('../../src/components/hooks/useStudentExamSession').default;
  useSocketConnectionState: typeof import('../../src/components/hooks/useSocketConnectionState').default;
  useSocketReconnectOnOnline: typeof import('../../src/components/hooks/useSocketReconnectOnOnline').default;
};
const outgoing: Array<[string, unknown]> = [];
const incoming: Array<{ session?: { id?: string } }> = [];

async function signIn(studentId: string, password: string) {
  const { data } = await q.client.mutate({
    mutation: ops.STUDENT_LOGIN,
    variables: { studentId, password },
    ...ops.STUDENT_LOGIN_OPTIONS,
  });
  localStorage.setItem(STORAGE_KEYS.token, data.studentLogin.token);
  return data.studentLogin.student as { id: string };
}

async function startSession(studentId: string, password: string, examType: string): Promise<string> {
  const student = await signIn(studentId, password);
  const { data } = await q.client.mutate({
    mutation: ops.START_EXAM_SESSION,
    variables: { input: { exam: DEMO.exams.internal.id, examType, student: student.id, school: DEMO.school.id } },
  });
  return data.startExamSession.sessionId;
}

const extend = (sessionId: string) => journey.server.admin.extend(sessionId, 60);
const announce = (sessionId: string) => journey.server.admin.request('POST', `/sessions/${sessionId}/announce`);

// A join that shows in `outgoing` has only been sent. Under jsdom the transport upgrade can
// hold packets back for many seconds (seen: over 10 s on a loaded machine), so the server may
// take the join after the admin calls that follow. Nudge the room with the student's own
// session until its broadcast comes back, then start counting afresh.
async function untilRoomDelivers(ownSession = adaObjective) {
  await vi.waitFor(
    async () => {
      const before = incoming.length;
      await announce(ownSession);
      await new Promise((resolve) => setTimeout(resolve, 250));
      expect(incoming.length).toBeGreaterThan(before);
    },
    { timeout: 40_000, interval: 100 },
  );
  incoming.length = 0;
}

let adaObjective: string;
let adaTheory: string;
let tundeObjective: string;

beforeAll(async () => {
  vi.stubEnv('REACT_APP_SERVER', journey.server.url);
  vi.stubEnv('REACT_APP_SOCKET_SERVER', journey.server.url);
  vi.stubEnv('REACT_APP_PROBE_PRIMARY', `${journey.server.url}/generate_204`);
  vi.stubEnv('REACT_APP_PROBE_FALLBACK', `${journey.server.url}/cdn-cgi/trace`);
  q = await import('../../src/components/query/client');
  ops = await import('../../src/components/query/operations');
  live = await import('../../src/components/query/socket');
  state = await import('../../src/components/query/connectionState');
  hooks = {
    useStudentExamSession: (await import('../../src/components/hooks/useStudentExamSession')).default,
    useSocketConnectionState: (await import('../../src/components/hooks/useSocketConnectionState')).default,
    useSocketReconnectOnOnline: (await import('../../src/components/hooks/useSocketReconnectOnOnline')).default,
  };
  const { ada, tunde } = DEMO.students;
  tundeObjective = await startSession(tunde.studentId, tunde.password, OBJECTIVE);
  adaTheory = await startSession(ada.studentId, ada.password, THEORY);
  adaObjective = await startSession(ada.studentId, ada.password, OBJECTIVE);

  const socket = live.getSocket();
  socket.onAnyOutgoing((event: string, payload: unknown) => outgoing.push([event, payload]));
  socket.onAny((event: string, payload: { session?: { id?: string } }) => {
    if (event === 'studentExamSession') incoming.push(payload);
  });
}, 60_000);

afterAll(async () => {
  if (live?.hasSocket()) live.getSocket().disconnect();
  vi.unstubAllEnvs();
});

describe('live channel against the reference server', () => {
  it('connects at once with the stored token, joins the exam type room and hears only its own session', async () => {
    await vi.waitFor(() => expect(state.getConnectionState()).toBe('connected'), { timeout: 10_000 });
    const socket = live.getSocket();
    expect(socket.io.opts.path).toBe('/socket-io');
    expect(socket.io.opts.query ?? {}).toEqual({});
    const auth = (socket as unknown as { auth: (send: (data: object) => void) => void }).auth;
    expect(await new Promise((resolve) => auth(resolve))).toEqual({ token: localStorage.getItem(STORAGE_KEYS.token) });

    outgoing.length = 0;
    const view = renderHook(({ examTypeId }) => hooks.useStudentExamSession(adaObjective, examTypeId), {
      initialProps: { examTypeId: OBJECTIVE },
    });
    await vi.waitFor(() => expect(outgoing).toEqual([['joinExamRoom', { examTypeId: OBJECTIVE }]]), {
      timeout: 10_000,
    });
    await untilRoomDelivers();

    // Another room, then another student in this room (the server keeps it from this page),
    // then this student's own session.
    await extend(adaTheory);
    await extend(tundeObjective);
    await extend(adaObjective);
    // The nudge already put this session in the view: wait for the extension itself.
    await vi.waitFor(() => expect(view.result.current.sessionData.session?.extraTimeSecs).toBe(60), {
      timeout: 10_000,
    });
    expect(view.result.current.sessionData.session?.id).toBe(adaObjective);
    expect(incoming.map((p) => p.session?.id)).toEqual([adaObjective]);
    // The nudge announced the session once already, as it was started.
    expect(view.result.current.sessionData.session).toMatchObject({ extraTimeSecs: 60, prevStatus: 'NOT_STARTED' });
    expect(view.result.current.sessionData.stats).toBeTruthy();

    // Another paper type: leave the old room, join the new one; leaving the screen leaves it.
    outgoing.length = 0;
    view.rerender({ examTypeId: THEORY });
    await vi.waitFor(() => expect(outgoing).toHaveLength(2), { timeout: 10_000 });
    view.unmount();
    await vi.waitFor(() => expect(outgoing).toHaveLength(3), { timeout: 10_000 });
    expect(outgoing).toEqual([
      ['leaveExamRoom', { examTypeId: OBJECTIVE }],
      ['joinExamRoom', { examTypeId: THEORY }],
      ['leaveExamRoom', { examTypeId: THEORY }],
    ]);
  });

  it('after the server drops the connection, sends one leave then one join, and the room works again', async () => {
    const view = renderHook(() => hooks.useStudentExamSession(adaObjective, OBJECTIVE));
    await vi.waitFor(() => expect(outgoing.at(-1)).toEqual(['joinExamRoom', { examTypeId: OBJECTIVE }]), {
      timeout: 10_000,
    });
    const seen: string[] = [];
    const unsubscribe = state.subscribeConnectionState((s) => seen.push(s));
    outgoing.length = 0;

    await journey.server.admin.dropLiveConnections();
    await vi.waitFor(() => expect(outgoing).toHaveLength(2), { timeout: 15_000 });
    expect(outgoing).toEqual([
      ['leaveExamRoom', { examTypeId: OBJECTIVE }],
      ['joinExamRoom', { examTypeId: OBJECTIVE }],
    ]);
    expect(seen[0]).toBe('disconnected');
    expect(seen).toContain('reconnecting');
    expect(seen.at(-1)).toBe('connected');
    unsubscribe();

    await untilRoomDelivers();
    await extend(adaObjective);
    await vi.waitFor(() => expect(view.result.current.sessionData.session?.extraTimeSecs).toBe(120), {
      timeout: 10_000,
    });
    expect(incoming).toHaveLength(1);
    view.unmount();
  });

  it('is "failed" after five failed reconnections and connects again when the network comes back', async () => {
    const recovery = renderHook(() => {
      hooks.useSocketReconnectOnOnline();
      return hooks.useSocketConnectionState();
    });
    await vi.waitFor(() => expect(recovery.result.current).toBe('connected'), { timeout: 10_000 });
    const attempts: number[] = [];
    const countAttempt = (n: number) => attempts.push(n);
    live.getSocket().io.on('reconnect_attempt', countAttempt);

    await journey.server.admin.blockLive(120_000);
    await journey.server.admin.dropLiveConnections();
    await vi.waitFor(() => expect(recovery.result.current).toBe('failed'), { timeout: 60_000, interval: 250 });
    expect(attempts).toEqual([1, 2, 3, 4, 5]);

    // The server is reachable again, but nothing tries by itself any more.
    await journey.server.admin.blockLive(0);
    await new Promise((resolve) => setTimeout(resolve, 3_000));
    expect(state.getConnectionState()).toBe('failed');

    act(() => {
      window.dispatchEvent(new Event('offline'));
    });
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(state.getConnectionState()).toBe('failed');
    act(() => {
      window.dispatchEvent(new Event('online')); // triggers a probe of the server's /generate_204
    });
    await vi.waitFor(() => expect(recovery.result.current).toBe('connected'), { timeout: 15_000 });
    expect(attempts).toHaveLength(5);
    live.getSocket().io.off('reconnect_attempt', countAttempt);
    recovery.unmount();
  });

  it('after another sign-in, a room join connects again with the new token and hears that student only', async () => {
    await vi.waitFor(() => expect(state.getConnectionState()).toBe('connected'), { timeout: 15_000 });
    await signIn('KMC002', 'tunde-2026');
    const seen: string[] = [];
    const unsubscribe = state.subscribeConnectionState((s) => seen.push(s));
    const view = renderHook(() => hooks.useStudentExamSession(tundeObjective, OBJECTIVE));
    await vi.waitFor(() => expect(seen).toEqual(['disconnected', 'connected']), { timeout: 15_000 });
    unsubscribe();

    await untilRoomDelivers(tundeObjective);
    await extend(adaObjective);
    await extend(tundeObjective);
    await vi.waitFor(() => expect(incoming).toHaveLength(1), { timeout: 10_000 });
    expect(incoming[0].session?.id).toBe(tundeObjective);
    expect(view.result.current.sessionData.session?.id).toBe(tundeObjective);
    view.unmount();
  });
});
