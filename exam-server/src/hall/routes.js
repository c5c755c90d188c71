// The admin routes of the invigilator's console: the exams to choose from, a paper type's hall,
// walk-up exam codes and the results CSV. Added to the admin API's routes, behind its token.
import { FileReply } from '../http.js';
import { examSettings, examTypes } from '../model.js';
import { issueCodes, listCodes, revokeCode } from './codes.js';
import { resultsCsv } from './resultsCsv.js';
import { createHallRows } from './rows.js';

function listExams(db) {
  return db
    .prepare('SELECT * FROM exams ORDER BY name')
    .all()
    .map((exam) => ({
      id: exam.id,
      name: exam.name,
      category: exam.category,
      acceptResponses: exam.accept_responses === 1,
      releaseMode: examSettings(exam).grading.releaseMode ?? 'IMMEDIATE',
      resultsReleased: exam.results_released === 1,
      types: examTypes(db, exam.id).map((t) => ({
        id: t.id,
        type: t.type,
        timeAllowedSecs: t.time_allowed,
        isActive: t.is_active === 1,
      })),
    }));
}

export function hallRoutes(app) {
  const { db, clock } = app;
  const rows = createHallRows(db);
  return [
    ['GET', /^\/admin\/exams$/, () => [200, listExams(db)]],
    [
      'GET',
      /^\/admin\/hall\/([^/]+)$/,
      ([, typeId]) => {
        const hall = rows.hall(decodeURIComponent(typeId), clock.now());
        return hall ? [200, { examTypeId: typeId, rows: hall }] : [404, { error: 'No such exam type' }];
      },
    ],
    ['GET', /^\/admin\/exams\/([^/]+)\/codes$/, ([, id]) => [200, listCodes(db, id)]],
    ['POST', /^\/admin\/exams\/([^/]+)\/codes$/, ([, id], body) => [201, { issued: issueCodes(db, id, body) }]],
    [
      'DELETE',
      /^\/admin\/exams\/([^/]+)\/codes\/([^/]+)$/,
      ([, id, code]) => [200, revokeCode(db, id, decodeURIComponent(code))],
    ],
    [
      'GET',
      /^\/admin\/exams\/([^/]+)\/results\.csv$/,
      ([, id]) => {
        const { filename, text } = resultsCsv(db, id);
        return [200, new FileReply(text, 'text/csv; charset=utf-8', filename)];
      },
    ],
  ];
}

/**
 * Sends the staff room of a paper the row of a student who has not opened it, after a change
 * made elsewhere (an override's extra time); a student with a session or no row is left alone.
 */
export function announceWaitingRow(app, studentId, typeId) {
  const row = createHallRows(app.db).waitingRow(studentId, typeId);
  if (row) app.live?.broadcastHallRow(typeId, row);
}

/** The hall row of a session for the live channel's staff room, or null when it is gone. */
export function createStaffView(app) {
  const rows = createHallRows(app.db);
  const bySession = app.db.prepare('SELECT * FROM sessions WHERE id = ?');
  return (session) => {
    const row = session?.id ? bySession.get(session.id) : null;
    return row ? rows.sessionRow(row, app.clock.now()) : null;
  };
}
