// Proctoring violations: each one is counted, and at the exam's limit the paper is handed in or flagged.
import { badInput, conflict } from '../errors.js';
import { examSettings, getExam } from '../model.js';
import { ownSession } from './access.js';
import { handInSaved } from './handIn.js';
import { OPEN_STATUSES, STATUS, getSession } from './rows.js';
import { changeSession } from './views.js';

export const VIOLATION_TYPES = new Set(['tab_switch', 'focus_loss', 'copy_paste', 'exited_fullscreen']);

/** Violation rows kept per session. */
export const MAX_VIOLATION_ROWS = 500;

export function reportViolation(app, student, input) {
  const { db, clock } = app;
  if (!VIOLATION_TYPES.has(input.type)) throw badInput('Unknown violation type.');
  const row = ownSession(app, student, input.sessionId);
  return changeSession(app, row.id, () => {
    const current = getSession(db, row.id);
    if (current.finalized === 1) throw conflict('This exam has already been handed in.');
    const now = clock.now();
    // The count goes on; the rows kept for the invigilator stop at a number one can read.
    if (current.violations < MAX_VIOLATION_ROWS) {
      db.prepare('INSERT INTO violations (session_id, type, created_at) VALUES (?, ?, ?)').run(row.id, input.type, now);
    }
    const count = current.violations + 1;
    db.prepare('UPDATE sessions SET violations = ?, updated_at = ? WHERE id = ?').run(count, now, row.id);
    const security = examSettings(getExam(db, row.exam_id)).security;
    const max = security.maxViolations ?? 0;
    let autoSubmitted = false;
    if (max > 0 && count >= max && OPEN_STATUSES.has(current.status)) {
      const fresh = getSession(db, row.id);
      if (security.autoSubmitOnViolation) {
        handInSaved(db, fresh, STATUS.SUBMITTED, 'violations', true, now);
        autoSubmitted = true;
      } else {
        handInSaved(db, fresh, STATUS.FLAGGED, 'violations', false, now);
      }
    }
    return { violations: count, autoSubmitted };
  });
}
