// Routes of the invigilator and test-control API under /admin (the token and the body are
// checked by adminHttp.js before a route runs).
import { purgeExpiredTokens } from './auth.js';
import { backupDatabase } from './backup.js';
import { parseJson } from './db.js';
import { AdminError } from './errors.js';
import { deepMerge, getExam, getExamType, getStudent } from './model.js';
import { announceWaitingRow, hallRoutes } from './hall/routes.js';
import { checkSettingsPatch } from './settingsCheck.js';
import { clearAttempts } from './signIn.js';
import { invigilate } from './sessions/invigilation.js';
import { lateAnswersOf } from './sessions/lateAnswers.js';
import { handInClosedPapers } from './sessions/lifecycle.js';
import { getSession } from './sessions/rows.js';
import { announce, liveRow } from './sessions/views.js';

function findSessions(db, query) {
  const where = [];
  const params = [];
  const studentId = query.get('studentId');
  if (studentId) {
    where.push('(st.id = ? OR st.student_id = ?)');
    params.push(studentId, studentId);
  }
  for (const [param, column] of [
    ['examTypeId', 's.exam_type_id'],
    ['examId', 's.exam_id'],
    ['status', 's.status'],
  ]) {
    const v = query.get(param);
    if (v) {
      where.push(`${column} = ?`);
      params.push(v);
    }
  }
  const sql = `SELECT s.* FROM sessions s JOIN students st ON st.id = s.student_id
    ${where.length ? `WHERE ${where.join(' AND ')}` : ''} ORDER BY s.updated_at DESC, s.attempt_number DESC`;
  return db
    .prepare(sql)
    .all(...params)
    .map((row) => liveRow(db, row));
}

const isDateValue = (v) =>
  v === null ||
  (typeof v === 'number' && Number.isFinite(v)) ||
  (typeof v === 'string' && !Number.isNaN(Date.parse(v)));
const toMs = (v) => (v === null ? null : typeof v === 'number' ? v : Date.parse(v));

/** Routes; each returns [status, body]. */
export function createAdmin(app) {
  const { db, clock, faults } = app;
  const routes = [
    [
      'GET',
      /^\/admin\/health$/,
      () => [200, { ok: true, clockOffsetSecs: clock.offsetSecs, liveConnections: app.live.connectionCount() }],
    ],
    ['GET', /^\/admin\/sessions$/, (_m, _b, url) => [200, findSessions(db, url.searchParams)]],
    [
      'GET',
      /^\/admin\/sessions\/([^/]+)$/,
      ([, id]) => {
        const row = getSession(db, id);
        if (!row) throw new AdminError(404, 'No such session');
        return [
          200,
          {
            ...liveRow(db, row),
            responses: parseJson(row.responses_json, []),
            lastTarget: parseJson(row.last_target_json, null),
          },
        ];
      },
    ],
    [
      'GET',
      /^\/admin\/sessions\/([^/]+)\/late-answers$/,
      ([, id]) => {
        if (!getSession(db, id)) throw new AdminError(404, 'No such session');
        return [200, lateAnswersOf(db, id)];
      },
    ],
    [
      'POST',
      /^\/admin\/sessions\/([^/]+)\/(pause|resume|submit|flag)$/,
      ([, id, action]) => [200, invigilate(app, id, action)],
    ],
    [
      'POST',
      /^\/admin\/sessions\/([^/]+)\/extend$/,
      ([, id], body) => [200, invigilate(app, id, 'extend', { secs: body?.secs })],
    ],
    [
      'GET',
      /^\/admin\/students$/,
      () => [
        200,
        db
          .prepare(
            'SELECT id, student_id AS studentId, first_name AS firstName, last_name AS lastName, is_external AS isExternal FROM students ORDER BY student_id',
          )
          .all(),
      ],
    ],
    ['GET', /^\/admin\/faults$/, () => [200, faults.list()]],
    [
      'POST',
      /^\/admin\/faults$/,
      (_m, body) => {
        try {
          return [201, faults.add(body)];
        } catch (e) {
          throw new AdminError(400, e.message);
        }
      },
    ],
    ['DELETE', /^\/admin\/faults$/, () => (faults.clear(), [200, { cleared: true }])],
    [
      'POST',
      /^\/admin\/live\/drop$/,
      (_m, body) => [200, { dropped: app.live.dropAll({ permanent: body?.permanent === true }) }],
    ],
    [
      'POST',
      /^\/admin\/live\/block$/,
      (_m, body) => {
        const ms = body?.ms;
        if (!Number.isInteger(ms) || ms < 0 || ms > 600_000)
          throw new AdminError(400, 'ms must be a whole number from 0 to 600000');
        app.live.block(ms);
        return [200, { blockedMs: ms }];
      },
    ],
    [
      'POST',
      /^\/admin\/clock\/advance$/,
      (_m, body) => {
        const secs = body?.secs;
        if (typeof secs !== 'number' || !Number.isFinite(secs) || secs < 0)
          throw new AdminError(400, 'secs must be a number of seconds, not negative');
        clock.advance(secs);
        return [200, { clockOffsetSecs: clock.offsetSecs }];
      },
    ],
    [
      'PATCH',
      /^\/admin\/exams\/([^/]+)\/settings$/,
      ([, id], body) => {
        const exam = getExam(db, id);
        if (!exam) throw new AdminError(404, 'No such exam');
        checkSettingsPatch(body);
        const merged = deepMerge(parseJson(exam.settings_json, {}), body);
        db.prepare('UPDATE exams SET settings_json = ? WHERE id = ?').run(JSON.stringify(merged), id);
        return [200, merged];
      },
    ],
    [
      'PATCH',
      /^\/admin\/exams\/([^/]+)$/,
      ([, id], body) => {
        if (!getExam(db, id)) throw new AdminError(404, 'No such exam');
        db.transaction(() => {
          if (typeof body?.acceptResponses === 'boolean')
            db.prepare('UPDATE exams SET accept_responses = ? WHERE id = ?').run(body.acceptResponses ? 1 : 0, id);
          if (typeof body?.resultsReleased === 'boolean')
            db.prepare('UPDATE exams SET results_released = ? WHERE id = ?').run(body.resultsReleased ? 1 : 0, id);
          if (body?.releasesOn !== undefined) {
            if (!isDateValue(body.releasesOn)) throw new AdminError(400, 'releasesOn must be a date or null');
            db.prepare('UPDATE exams SET releases_on = ? WHERE id = ?').run(toMs(body.releasesOn), id);
          }
        })();
        return [200, { id }];
      },
    ],
    [
      'PATCH',
      /^\/admin\/exam-types\/([^/]+)$/,
      ([, id], body) => {
        if (!getExamType(db, id)) throw new AdminError(404, 'No such exam type');
        db.transaction(() => {
          for (const [key, column] of [
            ['opensAt', 'opens_at'],
            ['closesAt', 'closes_at'],
          ]) {
            if (body?.[key] === undefined) continue;
            if (!isDateValue(body[key])) throw new AdminError(400, `${key} must be a date or null`);
            db.prepare(`UPDATE exam_types SET ${column} = ? WHERE id = ?`).run(toMs(body[key]), id);
          }
          if (typeof body?.isActive === 'boolean')
            db.prepare('UPDATE exam_types SET is_active = ? WHERE id = ?').run(body.isActive ? 1 : 0, id);
          if (body?.timeAllowed !== undefined) {
            if (!Number.isInteger(body.timeAllowed) || body.timeAllowed <= 0)
              throw new AdminError(400, 'timeAllowed must be whole seconds above 0');
            db.prepare('UPDATE exam_types SET time_allowed = ? WHERE id = ?').run(body.timeAllowed, id);
          }
        })();
        return [200, { id }];
      },
    ],
    [
      'PUT',
      /^\/admin\/overrides$/,
      (_m, body) => {
        const student =
          body?.studentId &&
          (getStudent(db, body.studentId) ??
            db.prepare('SELECT * FROM students WHERE student_id = ?').get(body.studentId));
        if (!student) throw new AdminError(404, 'No such student');
        if (!getExamType(db, body.examTypeId)) throw new AdminError(404, 'No such exam type');
        const num = (v) =>
          v === undefined || v === null
            ? null
            : Number.isInteger(v) && v >= 0
              ? v
              : (() => {
                  throw new AdminError(400, 'extraTime and attemptLimit must be whole numbers');
                })();
        const allow = body.allowAccess === undefined || body.allowAccess === null ? null : body.allowAccess ? 1 : 0;
        db.prepare(
          `INSERT INTO overrides (student_id, exam_type_id, extra_time, attempt_limit, allow_access) VALUES (?, ?, ?, ?, ?)
           ON CONFLICT (student_id, exam_type_id) DO UPDATE SET extra_time = excluded.extra_time,
             attempt_limit = excluded.attempt_limit, allow_access = excluded.allow_access`,
        ).run(student.id, body.examTypeId, num(body.extraTime), num(body.attemptLimit), allow);
        announceWaitingRow(app, student.id, body.examTypeId);
        return [200, { studentId: student.id, examTypeId: body.examTypeId }];
      },
    ],
    [
      'POST',
      /^\/admin\/sweep$/,
      () => [200, { handedIn: handInClosedPapers(app), tokensRemoved: purgeExpiredTokens(db, clock.now()) }],
    ],
    [
      'POST',
      /^\/admin\/sign-in-limits\/clear$/,
      (_m, body) => {
        const account = typeof body?.account === 'string' && body.account.trim() ? body.account.trim() : null;
        const address = typeof body?.address === 'string' && body.address.trim() ? body.address.trim() : null;
        if (!account && !address) throw new AdminError(400, 'Name an account (student ID or exam code) or an address');
        // Exam codes are kept in capitals, whatever case they were typed in.
        const accounts = account ? [...new Set([account, account.toUpperCase()])] : [null];
        const cleared = accounts.reduce((n, a) => n + clearAttempts(app, { account: a, address }), 0);
        return [200, { cleared }];
      },
    ],
    [
      'POST',
      /^\/admin\/backup$/,
      async (_m, body) => [201, await backupDatabase(db, app.config.backupDir, body?.name ?? undefined)],
    ],
    ['GET', /^\/admin\/flags$/, () => [200, db.prepare('SELECT * FROM question_flags ORDER BY id').all()]],
    [
      'POST',
      /^\/admin\/sessions\/([^/]+)\/announce$/,
      ([, id]) => {
        if (!getSession(db, id)) throw new AdminError(404, 'No such session');
        announce(app, id);
        return [200, { announced: true }];
      },
    ],
    ...hallRoutes(app),
  ];

  return {
    async handle(method, url, body) {
      const pathMatches = routes.filter(([, re]) => re.test(url.pathname));
      if (pathMatches.length === 0) return [404, { error: 'Not found' }];
      const route = pathMatches.find(([m]) => m === method);
      if (!route) return [405, { error: 'Method not allowed' }];
      try {
        return await route[2](url.pathname.match(route[1]), body, url);
      } catch (e) {
        if (e instanceof AdminError) return [e.status, { error: e.message }];
        throw e;
      }
    },
  };
}
