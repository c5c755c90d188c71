// The invigilator console's server side: the hall's rows, the staff room's hall rows, walk-up
// codes, the results CSV and the console page's own door.
import { io as connect } from 'socket.io-client';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  BEGIN_EXAM_SESSION,
  REDEEM_EXAM_CODE,
  REPORT_VIOLATION,
  SAVE_EXAM_SESSION,
  START_EXAM_SESSION,
} from '../../src/components/query/operations.ts';
import { csvCell } from '../src/hall/resultsCsv.js';
import { ADMIN_TOKEN, DEMO, startTestServer, tokenFor } from './helpers.js';

const EXAM = DEMO.exams.internal;
const ENTRANCE = DEMO.exams.entrance;
let server;
const sockets = [];
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(async () => {
  for (const s of sockets) s.close();
  await server.close();
});

const hallOf = async (typeId) => (await server.admin('GET', `/hall/${typeId}`)).body.rows;
const rowOf = (rows, studentId) => rows.find((r) => r.studentId === studentId);
// The server's clock runs on in real time between the requests as well: a second either way.
const expectSecs = (actual, expected) => expect(Math.abs(actual - expected)).toBeLessThanOrEqual(1);

async function begun(student, typeId = EXAM.types.objective) {
  const token = await tokenFor(server, student);
  const started = await server.gql(
    START_EXAM_SESSION,
    { input: { exam: EXAM.id, examType: typeId, student: student.id } },
    token,
  );
  const sessionId = started.body.data.startExamSession.sessionId;
  server.app.clock.advance(11); // the demo exam's briefing wait
  await server.gql(BEGIN_EXAM_SESSION, { input: { sessionId } }, token);
  return { token, sessionId };
}

const save = (token, sessionId, answered) =>
  server.gql(
    SAVE_EXAM_SESSION,
    {
      input: {
        sessionId,
        responses: [{ subjectId: 'p', sectionId: 's', id: 'q-om-1', answer: '4' }],
        timeUsedSecs: 30,
        questionsAnswered: answered,
        totalQuestions: 11,
        lastTarget: null,
      },
    },
    token,
  );

describe('the hall', () => {
  it('lists expected students as not started, then each session with its class, time, saves and violations', async () => {
    const before = await hallOf(EXAM.types.objective);
    // Ada, Tunde and Grace sit it; Chioma (other class), Musa (excluded) and Emeka (no paper) do not.
    expect(before.map((r) => r.studentNumber).sort()).toEqual(['KMC001', 'KMC002', 'KMC005']);
    expect(rowOf(before, DEMO.students.tunde.id)).toMatchObject({ state: 'not-started', sessionId: null });

    const { token, sessionId } = await begun(DEMO.students.tunde);
    let row = rowOf(await hallOf(EXAM.types.objective), DEMO.students.tunde.id);
    expect(row).toMatchObject({
      sessionId,
      state: 'active',
      className: 'SSS 1 A',
      counting: true,
      lastSaveAgeSecs: null,
    });
    expectSecs(row.timeLeftSecs, row.timeAllowedSecs);
    expectSecs(row.begunAgeSecs, 0);

    await save(token, sessionId, 1);
    server.app.clock.advance(90);
    await server.gql(REPORT_VIOLATION, { input: { sessionId, type: 'focus_loss' } }, token);
    row = rowOf(await hallOf(EXAM.types.objective), DEMO.students.tunde.id);
    // The violation changed the session after the save, but the save's age counts from the save.
    expectSecs(row.lastSaveAgeSecs, 90);
    expect(row).toMatchObject({ answered: 1, total: 11, violations: 1 });
    expect(row.violationLog).toEqual([{ type: 'focus_loss', at: expect.any(String) }]);
    expectSecs(row.timeLeftSecs, row.timeAllowedSecs - 90);

    await server.admin('POST', `/sessions/${sessionId}/pause`);
    server.app.clock.advance(60);
    row = rowOf(await hallOf(EXAM.types.objective), DEMO.students.tunde.id);
    // The minute paused is left out.
    expect(row).toMatchObject({ state: 'paused', counting: false });
    expectSecs(row.timeLeftSecs, row.timeAllowedSecs - 90);
    await server.admin('POST', `/sessions/${sessionId}/resume`);

    // A paper closing sooner than the student's own time cuts the time left short.
    await server.admin('PATCH', `/exam-types/${EXAM.types.objective}`, { closesAt: server.app.clock.now() + 600_000 });
    row = rowOf(await hallOf(EXAM.types.objective), DEMO.students.tunde.id);
    expectSecs(row.timeLeftSecs, 600);
    await server.admin('PATCH', `/exam-types/${EXAM.types.objective}`, { closesAt: null });
  });

  it("sends the staff room each change with its hall row, and students' rooms without it", async () => {
    const watch = async (token) => {
      const socket = connect(server.url, { path: '/socket-io', transports: ['websocket'], auth: { token } });
      sockets.push(socket);
      await new Promise((resolve, reject) => socket.once('connect', resolve).once('connect_error', reject));
      const events = [];
      socket.on('studentExamSession', (e) => events.push(e));
      await socket.timeout(3000).emitWithAck('joinExamRoom', { examTypeId: EXAM.types.theory });
      return events;
    };
    const { token, sessionId } = await begun(DEMO.students.grace, EXAM.types.theory);
    const staff = await watch(ADMIN_TOKEN);
    const own = await watch(token);
    await server.admin('POST', `/sessions/${sessionId}/extend`, { secs: 120 });
    const deadline = Date.now() + 3000;
    while ((staff.length === 0 || own.length === 0) && Date.now() < deadline)
      await new Promise((r) => setTimeout(r, 20));
    expect(staff[0].hall).toMatchObject({
      sessionId,
      state: 'active',
      extraTimeSecs: 120,
      studentName: 'Grace Adeyemi',
    });
    expect(staff[0].session.id).toBe(sessionId);
    expect(own[0].hall).toBeUndefined();
    expect(own[0].session.extraTimeSecs).toBe(120);
  });

  it('sends the staff room the row of a student not yet started when an override gives them extra time', async () => {
    const watch = async (token) => {
      const socket = connect(server.url, { path: '/socket-io', transports: ['websocket'], auth: { token } });
      sockets.push(socket);
      await new Promise((resolve, reject) => socket.once('connect', resolve).once('connect_error', reject));
      const events = [];
      socket.on('hallRow', (e) => events.push(e.hall));
      await socket.timeout(3000).emitWithAck('joinExamRoom', { examTypeId: EXAM.types.theory });
      return events;
    };
    const { ada, grace } = DEMO.students;
    const staff = await watch(ADMIN_TOKEN);
    const own = await watch(await tokenFor(server, ada));
    const override = (student, extraTime) =>
      server.admin('PUT', '/overrides', { studentId: student.id, examTypeId: EXAM.types.theory, extraTime });

    // Grace has a session (the change reaches her paper when she next starts): no row is sent.
    expect((await override(grace, 300)).status).toBe(200);
    expect((await override(ada, 600)).status).toBe(200);
    const deadline = Date.now() + 3000;
    while (staff.length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    await new Promise((r) => setTimeout(r, 100));
    expect(staff).toEqual([rowOf(await hallOf(EXAM.types.theory), ada.id)]);
    expect(staff[0]).toMatchObject({
      studentName: 'Ada Okafor',
      state: 'not-started',
      sessionId: null,
      extraTimeSecs: 600,
    });
    expect(own).toEqual([]);

    // Taking the extra time away is news too.
    await override(ada, 0);
    while (staff.length === 1 && Date.now() < deadline + 3000) await new Promise((r) => setTimeout(r, 20));
    expect(staff[1]).toMatchObject({ studentId: ada.id, extraTimeSecs: 0 });
  });
});

describe('exam codes', () => {
  it('issues fresh codes, lists who used which, revokes only an unused one, and only for entrance exams', async () => {
    const issued = await server.admin('POST', `/exams/${ENTRANCE.id}/codes`, {
      examTypeId: ENTRANCE.types.entrance,
      count: 3,
    });
    expect(issued.status).toBe(201);
    expect(issued.body.issued).toHaveLength(3);
    for (const code of issued.body.issued) expect(code).toMatch(/^CEE-[2-9A-HJKMNP-TV-Z]{5}-[2-9A-HJKMNP-TV-Z]{5}$/);

    const [used, spare] = issued.body.issued;
    const redeemed = await server.gql(REDEEM_EXAM_CODE, {
      input: { code: used.toLowerCase(), firstName: 'Bisi', lastName: 'Ade' },
    });
    expect(redeemed.body.data.redeemExamCode.token).toBeTruthy();
    const list = (await server.admin('GET', `/exams/${ENTRANCE.id}/codes`)).body;
    expect(list.find((c) => c.code === used)).toMatchObject({ candidate: { name: 'Bisi Ade' } });
    expect(list.find((c) => c.code === spare)).toMatchObject({ candidate: null, redeemedAt: null });
    // The candidate who used a code is expected in the hall of the entrance paper.
    expect((await hallOf(ENTRANCE.types.entrance)).map((r) => r.studentName)).toEqual(['Bisi Ade']);

    expect((await server.admin('DELETE', `/exams/${ENTRANCE.id}/codes/${used}`)).status).toBe(409);
    expect((await server.admin('DELETE', `/exams/${ENTRANCE.id}/codes/${spare}`)).status).toBe(200);
    const revoked = await server.gql(REDEEM_EXAM_CODE, { input: { code: spare, firstName: 'Bisi', lastName: 'Ade' } });
    expect(revoked.body.errors[0].message).toBe('Invalid exam code');

    expect((await server.admin('GET', `/exams/${EXAM.id}/codes`)).status).toBe(400);
    const tooMany = await server.admin('POST', `/exams/${ENTRANCE.id}/codes`, {
      examTypeId: ENTRANCE.types.entrance,
      count: 101,
    });
    expect(tooMany.status).toBe(400);
  });
});

describe('results CSV', () => {
  it.each([
    ['plain', 'plain'],
    ['=HYPERLINK("http://x")', `"'=HYPERLINK(""http://x"")"`],
    ['+1', "'+1"],
    ['-2', "'-2"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tTAB', "'\tTAB"],
    ['a,b', '"a,b"'],
    ['line\nbreak', '"line\nbreak"'],
    ['say "hi"', '"say ""hi"""'],
    [null, ''],
    [12.5, '12.5'],
  ])('writes %j as %s', (value, cell) => {
    expect(csvCell(value)).toBe(cell);
  });

  it('quotes a hostile candidate name and makes it plain text', async () => {
    const [code] = (
      await server.admin('POST', `/exams/${ENTRANCE.id}/codes`, { examTypeId: ENTRANCE.types.entrance, count: 1 })
    ).body.issued;
    await server.gql(REDEEM_EXAM_CODE, { input: { code, firstName: '=cmd|"/c calc"!A1', lastName: 'Okon, Jr' } });
    const student = server.db.prepare("SELECT id FROM students WHERE first_name LIKE '=cmd%'").get();
    server.db
      .prepare(
        `INSERT INTO sessions (id, exam_id, exam_type_id, student_id, status, attempt_number, shuffle_seed,
          time_allowed_secs, created_at, updated_at, result_json, time_taken, finalized)
         VALUES ('s-hostile', ?, ?, ?, 'SUBMITTED', 1, 1, 2700, 0, 0, ?, 754, 1)`,
      )
      .run(
        ENTRANCE.id,
        ENTRANCE.types.entrance,
        student.id,
        JSON.stringify({
          grades: [{ subject: { id: 'sub-cee', name: 'common entrance' }, percentage: 40, totalPoints: 5 }],
        }),
      );
    const res = await fetch(`${server.url}/admin/exams/${ENTRANCE.id}/results.csv`, {
      headers: { authorization: `Bearer ${ADMIN_TOKEN}` },
    });
    expect(res.headers.get('content-type')).toBe('text/csv; charset=utf-8');
    const lines = (await res.text()).replace(/^\ufeff/, '').split('\r\n');
    expect(lines[0]).toBe(
      'Student ID,Name,Class,common entrance,Total,Out of,Percentage,Time taken,Violations,Flagged',
    );
    expect(lines[1]).toBe(`EXT-${code},"'=cmd|""/c calc""!A1 Okon, Jr",,2,2,5,40,0:12:34,0,no`);
  });
});

describe('the console page', () => {
  it('is served with a strict policy, only from its own folder', async () => {
    const page = await fetch(`${server.url}/invigilate`);
    expect(page.status).toBe(200);
    expect(page.headers.get('content-security-policy')).toContain("script-src 'self'");
    expect(page.headers.get('content-security-policy')).toContain("default-src 'none'");
    expect(await page.text()).toContain('<script type="module" src="/invigilate/main.js">');
    expect((await fetch(`${server.url}/invigilate/vendor/socket.io.esm.min.js`)).status).toBe(200);
    for (const path of ['/invigilate/..%2fsrc%2fdb.js', '/invigilate/%2e%2e/package.json', '/invigilate/nothing.js'])
      expect((await fetch(`${server.url}${path}`)).status).toBe(404);
  });

  it('is off, like the admin API, without an admin token', async () => {
    const bare = await startTestServer({ env: { EXAM_SERVER_ADMIN_TOKEN: '' } });
    try {
      expect((await fetch(`${bare.url}/invigilate`)).status).toBe(404);
    } finally {
      await bare.close();
    }
  });

  it("lets the console's own origin open the live channel, and no other", async () => {
    const open = (origin) =>
      new Promise((resolve) => {
        const socket = connect(server.url, {
          path: '/socket-io',
          transports: ['websocket'],
          reconnection: false,
          extraHeaders: { origin },
        });
        sockets.push(socket);
        socket.once('connect', () => resolve('connected'));
        socket.once('connect_error', () => resolve('refused'));
      });
    expect(await open(server.url)).toBe('connected');
    expect(await open('http://evil.example')).toBe('refused');
  });
});
