// The invigilator's changes to a session through the admin API: pause, resume, extend, submit, flag.
import { AdminError } from '../errors.js';
import { examSettings, getExam } from '../model.js';
import { handInSaved } from './handIn.js';
import { OPEN_STATUSES, STATUS, getSession } from './rows.js';
import { changeSession, liveRow } from './views.js';

/** The exam's monitoring setting that allows each action (false refuses it). */
const MONITORING_FLAG = {
  pause: 'allowPause',
  resume: 'allowResume',
  submit: 'allowForceSubmit',
  flag: 'allowForceSubmit',
  extend: 'allowTimeExtension',
};

const MAX_EXTENSION_SECS = 6 * 3600;

export function invigilate(app, sessionId, action, { secs } = {}) {
  const { db, clock } = app;
  changeSession(app, sessionId, () => {
    const row = getSession(db, sessionId);
    if (!row) throw new AdminError(404, 'No such session');
    const monitoring = examSettings(getExam(db, row.exam_id)).monitoring;
    if (monitoring[MONITORING_FLAG[action]] === false) throw new AdminError(403, `This exam does not allow ${action}`);
    const now = clock.now();
    const set = (status) =>
      db.prepare('UPDATE sessions SET status = ?, updated_at = ? WHERE id = ?').run(status, now, row.id);
    switch (action) {
      case 'pause':
        if (row.status !== STATUS.ACTIVE)
          throw new AdminError(409, `Only an active session can be paused (it is ${row.status})`);
        set(STATUS.PAUSED);
        db.prepare('UPDATE sessions SET paused_at = ? WHERE id = ?').run(now, row.id);
        break;
      case 'resume':
        if (row.status !== STATUS.PAUSED)
          throw new AdminError(409, `Only a paused session can be resumed (it is ${row.status})`);
        set(STATUS.ACTIVE);
        // The pause is left out of the session's time by the server's clock.
        db.prepare(
          'UPDATE sessions SET paused_secs = paused_secs + MAX(0, ? - COALESCE(paused_at, ?)) / 1000.0, paused_at = NULL WHERE id = ?',
        ).run(now, now, row.id);
        break;
      case 'extend': {
        if (!Number.isInteger(secs) || secs <= 0 || secs > MAX_EXTENSION_SECS)
          throw new AdminError(400, `secs must be a whole number from 1 to ${MAX_EXTENSION_SECS}`);
        if (row.finalized === 1) throw new AdminError(409, 'The paper has been handed in');
        db.prepare('UPDATE sessions SET extra_time_secs = extra_time_secs + ?, updated_at = ? WHERE id = ?').run(
          secs,
          now,
          row.id,
        );
        break;
      }
      case 'submit':
      case 'flag':
        if (!OPEN_STATUSES.has(row.status)) throw new AdminError(409, `The session is already ${row.status}`);
        // Not final: the student's own hand-in that follows may still bring newer answers.
        handInSaved(db, row, action === 'submit' ? STATUS.SUBMITTED : STATUS.FLAGGED, 'invigilator', false, now);
        break;
      default:
        throw new AdminError(400, `Unknown action ${action}`);
    }
  });
  return liveRow(db, getSession(db, sessionId));
}
