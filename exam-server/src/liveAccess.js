// Who may follow what on the live channel. The handshake's `auth.token` names the viewer: the
// admin token follows whole rooms (the invigilator's tools); a student's sign-in token follows
// only that student's own sessions, in paper types the student has a session of. A handshake
// without a valid token still connects (the page connects before anyone signs in) but may join
// nothing.
import { signInOfToken, studentForToken } from './auth.js';
import { CODES } from './errors.js';

const MAX_TOKEN_CHARS = 512;

export function createLiveAccess(app) {
  const hasSession = app.db.prepare('SELECT 1 FROM sessions WHERE student_id = ? AND exam_type_id = ? LIMIT 1');
  const stillSignedIn = (viewer) => studentForToken(app.db, viewer.token, app.clock.now()) === viewer.studentId;
  return {
    /**
     * The viewer a handshake from `address` names: `{ admin: true }`, `{ studentId, token, expiresAt }`, or
     * null. Only a token that could be the admin token (not a student's, of its length) counts
     * as a guess at it, so a hall's expired sign-ins never hold up the invigilator's tools.
     */
    viewerOf(auth, address) {
      const token = typeof auth?.token === 'string' && auth.token.length <= MAX_TOKEN_CHARS ? auth.token : null;
      if (!token) return null;
      const signIn = signInOfToken(app.db, token, app.clock.now());
      if (signIn) return { studentId: signIn.studentId, token, expiresAt: signIn.expiresAt };
      const admin = app.config.adminToken;
      if (admin && token.length === admin.length && app.adminGuard.check(token, address).admin) return { admin: true };
      return null;
    },

    /**
     * Whether `viewer` may still hear its rooms: a student's token may have expired since. Asked
     * at every change a student's room hears, so it goes by the expiry the handshake read (a
     * token leaves the store only once expired) rather than by a look-up of the token each time.
     */
    stillWatching(viewer) {
      return Boolean(viewer?.admin || (viewer && app.clock.now() < viewer.expiresAt));
    },

    /** Why `viewer` may not follow the paper type `examTypeId` (`{ code, message }`), or null. */
    joinRefusal(viewer, examTypeId) {
      if (viewer?.admin) return null;
      // The token is checked again: it may have expired since the handshake.
      if (!viewer || !stillSignedIn(viewer)) {
        return { code: CODES.UNAUTHENTICATED, message: 'Sign in to follow your exam.' };
      }
      if (!hasSession.get(viewer.studentId, examTypeId)) {
        return { code: CODES.FORBIDDEN, message: 'You can only follow an exam you are sitting.' };
      }
      return null;
    },
  };
}
