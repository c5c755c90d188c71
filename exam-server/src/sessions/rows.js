// Session rows: the status names and the lookups every session module shares.
export const STATUS = Object.freeze({
  NOT_STARTED: 'NOT_STARTED',
  ACTIVE: 'ACTIVE',
  PAUSED: 'PAUSED',
  SUBMITTED: 'SUBMITTED',
  FLAGGED: 'FLAGGED',
});

/** Statuses of a session the student can still work in. */
export const OPEN_STATUSES = new Set([STATUS.NOT_STARTED, STATUS.ACTIVE, STATUS.PAUSED]);

export const getSession = (db, id) => db.prepare('SELECT * FROM sessions WHERE id = ?').get(id);

/** The student's most recent attempt at a paper type, if any. */
export function latestSession(db, studentId, typeId) {
  return db
    .prepare('SELECT * FROM sessions WHERE student_id = ? AND exam_type_id = ? ORDER BY attempt_number DESC LIMIT 1')
    .get(studentId, typeId);
}

export function getOverride(db, studentId, typeId) {
  return db.prepare('SELECT * FROM overrides WHERE student_id = ? AND exam_type_id = ?').get(studentId, typeId) ?? null;
}
