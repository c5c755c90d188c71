// SQLite store: opening, pragmas and schema migrations (run in order at start).
import fs from 'node:fs';
import path from 'node:path';
import Database from 'better-sqlite3';

const MIGRATIONS = [
  // 1: the whole first schema. Content-heavy records (settings, paper sections,
  // saved answers, results) are JSON texts; everything looked up is a column.
  `
  CREATE TABLE schools (
    id TEXT PRIMARY KEY, name TEXT NOT NULL, logo TEXT, system_name TEXT NOT NULL,
    classes_json TEXT NOT NULL, active_exam_id TEXT, active_entrance_exam_id TEXT
  );
  CREATE TABLE classes (
    id TEXT PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id),
    class_index INTEGER NOT NULL, section TEXT NOT NULL
  );
  CREATE TABLE subjects (id TEXT PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), name TEXT NOT NULL);
  CREATE TABLE students (
    id TEXT PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), student_id TEXT NOT NULL UNIQUE,
    first_name TEXT NOT NULL, last_name TEXT NOT NULL, dob TEXT, sex TEXT, department TEXT, image TEXT,
    class_id TEXT REFERENCES classes(id), password_hash TEXT, is_external INTEGER NOT NULL DEFAULT 0,
    has_seen_exam_guide INTEGER NOT NULL DEFAULT 0, fees_owed INTEGER NOT NULL DEFAULT 0, prefs_json TEXT
  );
  CREATE TABLE student_subjects (
    student_id TEXT NOT NULL REFERENCES students(id), subject_id TEXT NOT NULL REFERENCES subjects(id),
    PRIMARY KEY (student_id, subject_id)
  );
  CREATE TABLE exams (
    id TEXT PRIMARY KEY, school_id TEXT NOT NULL REFERENCES schools(id), name TEXT NOT NULL, instructions TEXT,
    category TEXT NOT NULL, target_class TEXT, is_finalized INTEGER NOT NULL DEFAULT 1,
    accept_responses INTEGER NOT NULL DEFAULT 1, cass_json TEXT, term_json TEXT, settings_json TEXT NOT NULL,
    releases_on INTEGER, results_released INTEGER NOT NULL DEFAULT 0
  );
  CREATE TABLE exam_types (
    id TEXT PRIMARY KEY, exam_id TEXT NOT NULL REFERENCES exams(id), type TEXT NOT NULL,
    time_allowed INTEGER NOT NULL, is_active INTEGER NOT NULL DEFAULT 1, settings_json TEXT,
    position INTEGER NOT NULL, opens_at INTEGER, closes_at INTEGER
  );
  CREATE TABLE papers (
    id TEXT PRIMARY KEY, exam_type_id TEXT NOT NULL REFERENCES exam_types(id),
    subject_id TEXT NOT NULL REFERENCES subjects(id), paper TEXT, instructions TEXT,
    position INTEGER NOT NULL, sections_json TEXT NOT NULL
  );
  CREATE TABLE bank_questions (
    id TEXT PRIMARY KEY, subject_id TEXT NOT NULL REFERENCES subjects(id), class_name TEXT NOT NULL,
    topic TEXT, question TEXT NOT NULL, question_type TEXT NOT NULL, options_json TEXT NOT NULL,
    answer TEXT, explanation TEXT, points REAL NOT NULL DEFAULT 1, difficulty TEXT
  );
  CREATE TABLE exam_codes (
    code TEXT PRIMARY KEY, exam_id TEXT NOT NULL REFERENCES exams(id),
    exam_type_id TEXT NOT NULL REFERENCES exam_types(id), student_id TEXT REFERENCES students(id),
    redeemed_at INTEGER
  );
  CREATE TABLE sessions (
    id TEXT PRIMARY KEY, exam_id TEXT NOT NULL REFERENCES exams(id),
    exam_type_id TEXT NOT NULL REFERENCES exam_types(id), student_id TEXT NOT NULL REFERENCES students(id),
    status TEXT NOT NULL, attempt_number INTEGER NOT NULL, shuffle_seed INTEGER NOT NULL,
    time_allowed_secs INTEGER NOT NULL, extra_time_secs INTEGER NOT NULL DEFAULT 0,
    time_used_secs INTEGER NOT NULL DEFAULT 0, used_at_begin INTEGER NOT NULL DEFAULT 0,
    responses_json TEXT NOT NULL DEFAULT '[]', last_target_json TEXT,
    questions_answered INTEGER NOT NULL DEFAULT 0, total_questions INTEGER NOT NULL DEFAULT 0,
    violations INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, began_at INTEGER,
    submitted_at INTEGER, finalized INTEGER NOT NULL DEFAULT 0, handed_in_by TEXT,
    result_json TEXT, time_taken INTEGER, updated_at INTEGER NOT NULL
  );
  CREATE INDEX sessions_by_student_type ON sessions (student_id, exam_type_id, attempt_number);
  CREATE TABLE overrides (
    student_id TEXT NOT NULL REFERENCES students(id), exam_type_id TEXT NOT NULL REFERENCES exam_types(id),
    extra_time INTEGER, attempt_limit INTEGER, allow_access INTEGER,
    PRIMARY KEY (student_id, exam_type_id)
  );
  CREATE TABLE question_flags (
    id INTEGER PRIMARY KEY AUTOINCREMENT, student_id TEXT NOT NULL, question_id TEXT NOT NULL,
    comment TEXT NOT NULL, context TEXT NOT NULL, session_id TEXT, created_at INTEGER NOT NULL
  );
  CREATE TABLE violations (
    id INTEGER PRIMARY KEY AUTOINCREMENT, session_id TEXT NOT NULL REFERENCES sessions(id),
    type TEXT NOT NULL, created_at INTEGER NOT NULL
  );
  CREATE TABLE tokens (digest TEXT PRIMARY KEY, student_id TEXT NOT NULL REFERENCES students(id), expires_at INTEGER NOT NULL);
  `,
  // 2: when the client's count of time used last restarted (each begin or resume).
  `ALTER TABLE sessions ADD COLUMN baseline_at INTEGER;`,
  // 3: the demo school's exam codes were four digits, few enough to guess; a database seeded with
  // them gets the long ones the seed now has.
  [
    ['CEE-4821', 'CEE-RDJ57-G67P7'],
    ['CEE-7315', 'CEE-KKEZ4-36JVJ'],
    ['CEE-9054', 'CEE-JQPCK-85CNY'],
    ['CEE-2468', 'CEE-JXQQ8-4XFA3'],
  ]
    .map(([old, now]) => `UPDATE exam_codes SET code = '${now}' WHERE code = '${old}' AND exam_id = 'exam-cee-2026';`)
    .join('\n'),
  // 4: time spent paused since the last begin (and when the current pause began), so the server's
  // own clock of a session's time used leaves pauses out.
  `ALTER TABLE sessions ADD COLUMN paused_at INTEGER;
   ALTER TABLE sessions ADD COLUMN paused_secs REAL NOT NULL DEFAULT 0;`,
  // answers that came after a session closed to them, kept for the invigilator, never marked.
  `CREATE TABLE IF NOT EXISTS late_answers (
     id INTEGER PRIMARY KEY, session_id TEXT NOT NULL, question_id TEXT NOT NULL, answer TEXT,
     reason TEXT NOT NULL, received_at TEXT NOT NULL
   );
   CREATE INDEX IF NOT EXISTS late_answers_by_session ON late_answers (session_id, question_id);`,
  // 6: the live channel counts a paper type's sessions by status at every change; from this index
  // alone, without reading a session row.
  `CREATE INDEX IF NOT EXISTS sessions_by_type_status ON sessions (exam_type_id, status);`,
  // 7: when the student's answers last reached the server (a save or the student's own hand-in,
  // the only writes of responses_json), for the invigilator's console. A trigger keeps it beside
  // whatever else those writes change.
  `ALTER TABLE sessions ADD COLUMN last_saved_at INTEGER;
   CREATE TRIGGER sessions_last_saved AFTER UPDATE OF responses_json ON sessions
   BEGIN UPDATE sessions SET last_saved_at = NEW.updated_at WHERE id = NEW.id; END;`,
  // 8: what each signed-in computer (a token) last saw of a session's answers, so that a computer
  // sending its whole list again never puts back answers another computer has changed since.
  `CREATE TABLE save_seats (
     session_id TEXT NOT NULL REFERENCES sessions(id), seat TEXT NOT NULL, base_json TEXT NOT NULL,
     baseline_at INTEGER, last_used_secs REAL, PRIMARY KEY (session_id, seat)
   );`,
  // 9: each paper type's sessions counted by status, kept by triggers in the transaction that
  // changes them, so the live channel reads the counts at every change instead of counting.
  // Counted afresh whatever a table of that name held.
  `CREATE TABLE IF NOT EXISTS session_counts (
     exam_type_id TEXT NOT NULL, status TEXT NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (exam_type_id, status)
   ) WITHOUT ROWID;
   DELETE FROM session_counts;
   INSERT INTO session_counts (exam_type_id, status, n)
     SELECT exam_type_id, status, COUNT(*) FROM sessions GROUP BY exam_type_id, status;
   CREATE TRIGGER IF NOT EXISTS sessions_counted_in AFTER INSERT ON sessions BEGIN
     INSERT INTO session_counts (exam_type_id, status, n) VALUES (NEW.exam_type_id, NEW.status, 1)
       ON CONFLICT (exam_type_id, status) DO UPDATE SET n = n + 1;
   END;
   CREATE TRIGGER IF NOT EXISTS sessions_counted_out AFTER DELETE ON sessions BEGIN
     UPDATE session_counts SET n = n - 1 WHERE exam_type_id = OLD.exam_type_id AND status = OLD.status;
   END;
   CREATE TRIGGER IF NOT EXISTS sessions_counted_moved AFTER UPDATE OF status, exam_type_id ON sessions
     WHEN OLD.status IS NOT NEW.status OR OLD.exam_type_id IS NOT NEW.exam_type_id BEGIN
     UPDATE session_counts SET n = n - 1 WHERE exam_type_id = OLD.exam_type_id AND status = OLD.status;
     INSERT INTO session_counts (exam_type_id, status, n) VALUES (NEW.exam_type_id, NEW.status, 1)
       ON CONFLICT (exam_type_id, status) DO UPDATE SET n = n + 1;
   END;`,
  // 10: when and from which computer each answer last changed (a revision per session), and the
  // revision at which each computer last learnt the session's answers, so a computer cannot
  // replace an answer changed elsewhere since without knowing its own change is the later one.
  `CREATE TABLE IF NOT EXISTS answer_changes (
     session_id TEXT NOT NULL, question_id TEXT NOT NULL, rev INTEGER NOT NULL, seat TEXT,
     changed_at INTEGER NOT NULL, PRIMARY KEY (session_id, question_id)
   ) WITHOUT ROWID;
   CREATE INDEX IF NOT EXISTS answer_changes_by_rev ON answer_changes (session_id, rev);
   CREATE TABLE IF NOT EXISTS seat_revisions (
     session_id TEXT NOT NULL, seat TEXT NOT NULL, seen_rev INTEGER NOT NULL, PRIMARY KEY (session_id, seat)
   ) WITHOUT ROWID;`,
  // 11: a save sets last_saved_at itself, in its own write; the trigger now only covers a write of
  // the answers that does not, instead of writing the whole row over again after every save.
  `DROP TRIGGER IF EXISTS sessions_last_saved;
   CREATE TRIGGER sessions_last_saved AFTER UPDATE OF responses_json ON sessions
     WHEN NEW.last_saved_at IS NOT NEW.updated_at
   BEGIN UPDATE sessions SET last_saved_at = NEW.updated_at WHERE id = NEW.id; END;`,
  // 12: for a computer that never started or resumed a session (a new sign-in sending answers it
  // kept), the answers it was refused as changed elsewhere, each with the revision of that change;
  // null for a computer that learnt the answers by starting or resuming.
  `ALTER TABLE save_seats ADD COLUMN told_json TEXT;`,
];

/** Pages kept in memory per connection, in KiB. */
const CACHE_KIB = 64 * 1024;

/** Statements kept prepared, at most this many (the server's SQL texts number about a hundred). */
const MAX_CACHED_STATEMENTS = 500;

/**
 * Makes `db.prepare` hand back the statement already prepared for the same SQL text: the
 * modules prepare their statements where they run them, once per call, and preparing cost more
 * than running on the save path. Safe while no statement is switched to pluck/raw/expand mode or
 * iterated, which none is.
 */
function cacheStatements(db) {
  const prepare = db.prepare.bind(db);
  const statements = new Map();
  db.prepare = (sql) => {
    let statement = statements.get(sql);
    if (!statement) {
      statement = prepare(sql);
      if (statements.size < MAX_CACHED_STATEMENTS) statements.set(sql, statement);
    }
    return statement;
  };
}

export function openDatabase(file) {
  if (file !== ':memory:') fs.mkdirSync(path.dirname(file), { recursive: true });
  const db = new Database(file);
  db.pragma('journal_mode = WAL');
  // Every commit is synced to disk: nothing committed is lost to a killed process or a power cut.
  // Set each time: this SQLite build opens a database already in WAL mode with NORMAL, which may
  // lose the last commits when the power goes. The server hands the syncing to its durability
  // barrier (durability.js), one sync for many commits (README, "Acknowledged means durable").
  db.pragma('synchronous = FULL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 5000');
  // A hall's sessions, answers and seats stay in memory (SQLite's default keeps 2 MiB, and a
  // hall of a thousand saving reads and writes several times that every few seconds).
  db.pragma(`cache_size = -${CACHE_KIB}`);
  migrate(db);
  cacheStatements(db);
  return db;
}

export function migrate(db) {
  const current = db.pragma('user_version', { simple: true });
  if (current > MIGRATIONS.length) {
    throw new Error(`The database is newer (schema ${current}) than this server (schema ${MIGRATIONS.length}).`);
  }
  for (let v = current; v < MIGRATIONS.length; v += 1) {
    db.transaction(() => {
      db.exec(MIGRATIONS[v]);
      db.pragma(`user_version = ${v + 1}`);
    })();
  }
}

export const parseJson = (text, fallback = null) => {
  if (text === null || text === undefined) return fallback;
  try {
    return JSON.parse(text);
  } catch {
    return fallback;
  }
};
