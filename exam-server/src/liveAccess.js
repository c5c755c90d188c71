// Who may follow what on the live channel. The handshake's `auth.token` names the viewer: the
// admin token follows whole rooms (the invigilator's tools); a student's sign-in token follows
// only that student's own sessions, in paper types the student has a session of. A handshake
// without a valid token still connects (the page connects before anyone signs in) but may join
// nothing.
import { safeEqual, studentForToken } from './auth.js';
import { CODES } from './errors.js';

const MAX_TOKEN_CHARS = 512;

export function createLiveAccess(app) {
  const hasSession = app.db.prepare('SELECT 1 FROM sessions WHERE student_id = ? AND exam_type_id = ? LIMIT 1');
  return {
    /** The viewer a handshake names: `{ admin: true }`, `{ studentId, token }`, or null. */
    viewerOf(auth) {
      const token = typeof auth?.token === 'string' && auth.token.length <= MAX_TOKEN_CHARS ? auth.token : null;
      if (!token) return null;
      if (app.config.adminToken && safeEqual(token, app.config.adminToken)) return { admin: true };
      const studentId = studentForToken(app.db, token, app.clock.now());
      return studentId ? { studentId, token } : null;
    },

    /** Why `viewer` may not follow the paper type `examTypeId` (`{ code, message }`), or null. */
    joinRefusal(viewer, examTypeId) {
      if (viewer?.admin) return null;
      // The token is checked again: it may have expired since the handshake.
      if (!viewer || studentForToken(app.db, viewer.token, app.clock.now()) !== viewer.studentId) {
        return { code: CODES.UNAUTHENTICATED, message: 'Sign in to follow your exam.' };
      }
      if (!hasSession.get(viewer.studentId, examTypeId)) {
        return { code: CODES.FORBIDDEN, message: 'You can only follow an exam you are sitting.' };
      }
      return null;
    },
  };
}
