// Settings of the exam server, read once from the environment.
import os from 'node:os';
import path from 'node:path';

/** The page's origin inside the app. */
export const APP_ORIGIN = 'app://localhost';
/** The development page server (`npm run dev`): allowed only when the server runs for development. */
export const DEVELOPMENT_ORIGINS = ['http://localhost:3001', 'http://127.0.0.1:3001'];

function intSetting(env, name, fallback, { min = 0, max = Number.MAX_SAFE_INTEGER } = {}) {
  const raw = env[name];
  if (raw === undefined || raw === '') return fallback;
  const value = Number(raw);
  if (!Number.isInteger(value) || value < min || value > max) {
    throw new Error(`${name} must be a whole number from ${min} to ${max} (got "${raw}")`);
  }
  return value;
}

/** Shortest admin token accepted (adminGuard.js throttles guesses; length makes them hopeless). */
const MIN_ADMIN_TOKEN_CHARS = 20;

function adminTokenSetting(env) {
  const token = env.EXAM_SERVER_ADMIN_TOKEN || null;
  if (token !== null && token.length < MIN_ADMIN_TOKEN_CHARS) {
    throw new Error(
      `EXAM_SERVER_ADMIN_TOKEN must be at least ${MIN_ADMIN_TOKEN_CHARS} characters (got ${token.length}); make run generates one`,
    );
  }
  return token;
}

function defaultDbPath(env) {
  const dataHome = env.XDG_DATA_HOME || path.join(os.homedir(), '.local', 'share');
  return path.join(dataHome, 'zama-cbt-exam-server', 'exam-server.sqlite');
}

export function loadConfig(env = process.env) {
  const extraOrigins = (env.EXAM_SERVER_ALLOWED_ORIGINS ?? '')
    .split(',')
    .map((o) => o.trim())
    .filter(Boolean);
  const development = env.EXAM_SERVER_DEVELOPMENT === '1';
  const dbPath = env.EXAM_SERVER_DB || defaultDbPath(env);
  return {
    port: intSetting(env, 'EXAM_SERVER_PORT', 4000, { max: 65535 }),
    host: env.EXAM_SERVER_HOST || '127.0.0.1',
    dbPath,
    // Where POST /admin/backup writes its copies.
    backupDir: env.EXAM_SERVER_BACKUP_DIR || path.join(path.dirname(dbPath), 'backups'),
    // No built-in token: without one the admin API answers 404.
    adminToken: adminTokenSetting(env),
    allowedOrigins: [...new Set([APP_ORIGIN, ...(development ? DEVELOPMENT_ORIGINS : []), ...extraOrigins])],
    seed: env.EXAM_SERVER_SEED ?? 'demo',
    // With the demo seed: the objective paper holds this many generated questions instead.
    paperQuestions: intSetting(env, 'EXAM_SERVER_PAPER_QUESTIONS', 0, { max: 10000 }),
    // ... in sections of this many questions (the last of each subject's holds the rest).
    paperSectionSize: intSetting(env, 'EXAM_SERVER_PAPER_SECTION_SIZE', 50, { min: 1, max: 10000 }),
    // With the demo seed: this many generated students of SSS 1 A sit the running exam (load tests).
    hallStudents: intSetting(env, 'EXAM_SERVER_HALL_STUDENTS', 0, { max: 20_000 }),
    // Failed sign-ins allowed per client address in 15 minutes. Attempts still running count as
    // failed, so a hall behind one router that signs in at once needs as many as it has students.
    signInAddressLimit: intSetting(env, 'EXAM_SERVER_SIGN_IN_ADDRESS_LIMIT', 100, { min: 1, max: 100_000 }),
    tokenTtlSecs: intSetting(env, 'EXAM_SERVER_TOKEN_TTL_SECS', 12 * 3600, { min: 1 }),
    maxBodyBytes: intSetting(env, 'EXAM_SERVER_MAX_BODY_BYTES', 2 * 1024 * 1024, { min: 1024 }),
    logRequests: env.EXAM_SERVER_LOG === '1',
  };
}

/**
 * Whether a request origin is on the allowed list. An entry may end in ":*" to
 * allow every port of that scheme and host (the test harness serves pages on
 * random loopback ports).
 */
export function isOriginAllowed(origin, allowed) {
  if (!origin) return false;
  for (const entry of allowed) {
    if (entry === origin) return true;
    if (entry.endsWith(':*')) {
      const prefix = entry.slice(0, -1); // keeps the colon
      if (origin.startsWith(prefix) && /^\d{1,5}$/.test(origin.slice(prefix.length))) return true;
    }
  }
  return false;
}
