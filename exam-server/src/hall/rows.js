// The hall as the invigilator's console shows it: one row per student of a paper type, from the
// student's latest attempt, with class, violations, time left and the age of the last save, and
// a row for each student expected at the paper who has not opened it yet.
import { examSettings, getExam, getExamType, getStudent, isoDate } from '../model.js';
import { accessRefusal } from '../sessions/access.js';
import { clockTimeUsed } from '../sessions/clock.js';
import { papersTaken } from '../sessions/marking.js';
import { STATUS } from '../sessions/rows.js';

/** How many of a session's violations a row carries (the newest); `violations` counts them all. */
const VIOLATION_LOG_LIMIT = 20;

/** The console's status words, by session status; a student without a session is `not-started`. */
const STATE = {
  [STATUS.NOT_STARTED]: 'briefing',
  [STATUS.ACTIVE]: 'active',
  [STATUS.PAUSED]: 'paused',
  [STATUS.SUBMITTED]: 'handed-in',
  [STATUS.FLAGGED]: 'flagged',
};

export function createHallRows(db) {
  const statements = {
    student: db.prepare(
      `SELECT st.id, st.student_id, st.first_name, st.last_name, st.is_external, st.class_id, st.school_id,
         st.fees_owed, c.class_index, c.section, sc.classes_json
       FROM students st LEFT JOIN classes c ON c.id = st.class_id LEFT JOIN schools sc ON sc.id = st.school_id
       WHERE st.id = ?`,
    ),
    violations: db.prepare('SELECT type, created_at FROM violations WHERE session_id = ? ORDER BY id DESC LIMIT ?'),
    latest: db.prepare(
      `SELECT s.* FROM sessions s WHERE s.exam_type_id = ? AND s.attempt_number =
         (SELECT MAX(attempt_number) FROM sessions o WHERE o.student_id = s.student_id AND o.exam_type_id = s.exam_type_id)`,
    ),
    schoolStudents: db.prepare('SELECT id FROM students WHERE school_id = ? AND is_external = 0'),
    codeHolders: db.prepare('SELECT student_id FROM exam_codes WHERE exam_type_id = ? AND student_id IS NOT NULL'),
    override: db.prepare('SELECT * FROM overrides WHERE student_id = ? AND exam_type_id = ?'),
    closesAt: db.prepare('SELECT closes_at FROM exam_types WHERE id = ?'),
    hasSession: db.prepare('SELECT 1 FROM sessions WHERE student_id = ? AND exam_type_id = ? LIMIT 1'),
    holdsCode: db.prepare('SELECT 1 FROM exam_codes WHERE exam_type_id = ? AND student_id = ? LIMIT 1'),
  };

  /** Seconds a session has left now: its own time, cut short by the paper's closing time. */
  function timeLeft(row, used, now) {
    const own = row.time_allowed_secs + row.extra_time_secs - used;
    const closesAt = statements.closesAt.get(row.exam_type_id)?.closes_at ?? null;
    const left = closesAt === null ? own : Math.min(own, (closesAt - now) / 1000);
    return Math.max(0, Math.round(left));
  }

  function studentPart(studentId) {
    const st = statements.student.get(studentId);
    if (!st) return { studentId, studentNumber: null, studentName: null, className: null };
    let className = null;
    if (st.class_index !== null && st.class_index !== undefined) {
      const names = JSON.parse(st.classes_json ?? '[]');
      className = `${names[st.class_index] ?? `class ${st.class_index}`} ${st.section}`.trim();
    }
    return {
      studentId: st.id,
      studentNumber: st.student_id,
      studentName: `${st.first_name} ${st.last_name}`,
      className,
    };
  }

  /** A session's row in the hall, with its times as of `now` on the server's clock. */
  function sessionRow(row, now) {
    const open = row.status === STATUS.NOT_STARTED || row.status === STATUS.ACTIVE || row.status === STATUS.PAUSED;
    const used = row.status === STATUS.NOT_STARTED ? row.time_used_secs : clockTimeUsed(row, now);
    const log = statements.violations.all(row.id, VIOLATION_LOG_LIMIT).map((v) => ({
      type: v.type,
      at: isoDate(v.created_at),
    }));
    return {
      ...studentPart(row.student_id),
      sessionId: row.id,
      examTypeId: row.exam_type_id,
      attemptNumber: row.attempt_number,
      state: STATE[row.status] ?? 'briefing',
      status: row.status,
      timeAllowedSecs: row.time_allowed_secs,
      extraTimeSecs: row.extra_time_secs,
      timeLeftSecs: open ? timeLeft(row, used, now) : null,
      // The client counts down from timeLeftSecs while this holds; the server's clock runs then too.
      counting: row.status === STATUS.ACTIVE && row.baseline_at !== null,
      answered: row.questions_answered,
      total: row.total_questions,
      violations: row.violations,
      violationLog: log.reverse(),
      lastSaveAgeSecs: row.last_saved_at === null ? null : Math.max(0, Math.round((now - row.last_saved_at) / 1000)),
      // Since the paper was last begun: a session that never saved stands out after a minute too.
      begunAgeSecs: row.baseline_at === null ? null : Math.max(0, Math.round((now - row.baseline_at) / 1000)),
      handedInBy: row.handed_in_by,
      updatedAt: isoDate(row.updated_at),
    };
  }

  /** Whether a student is expected at a paper: the exam's access rules let them in and they sit one of its papers. */
  function expected(student, exam, type, settings) {
    const override = statements.override.get(student.id, type.id) ?? null;
    if (accessRefusal(student, settings, override, { fees: false })) return false;
    return papersTaken(db, student, exam, type.id).length > 0;
  }

  /** The row of a student expected at a paper who has not opened it: the extra time set for them shows. */
  function absentRow(studentId, typeId) {
    return {
      ...studentPart(studentId),
      sessionId: null,
      examTypeId: typeId,
      attemptNumber: 0,
      state: 'not-started',
      status: null,
      timeAllowedSecs: null,
      extraTimeSecs: statements.override.get(studentId, typeId)?.extra_time ?? 0,
      timeLeftSecs: null,
      counting: false,
      answered: 0,
      total: 0,
      violations: 0,
      violationLog: [],
      lastSaveAgeSecs: null,
      begunAgeSecs: null,
      handedInBy: null,
      updatedAt: null,
    };
  }

  /** Whether a student without a session of the paper has a row in its hall. */
  function inHall(student, exam, type) {
    if (exam.category === 'ENTRANCE') return Boolean(statements.holdsCode.get(type.id, student.id));
    return (
      student.school_id === exam.school_id && !student.is_external && expected(student, exam, type, examSettings(exam))
    );
  }

  return {
    sessionRow,
    studentPart,

    /** A student's not-started row in a paper's hall, or null when they have a session or no row. */
    waitingRow(studentId, typeId) {
      const type = getExamType(db, typeId);
      const student = getStudent(db, studentId);
      if (!type || !student || statements.hasSession.get(studentId, typeId)) return null;
      return inHall(student, getExam(db, type.exam_id), type) ? absentRow(studentId, typeId) : null;
    },

    /** Every row of a paper type's hall, or null for an unknown paper type. */
    hall(typeId, now) {
      const type = getExamType(db, typeId);
      if (!type) return null;
      const exam = getExam(db, type.exam_id);
      const rows = statements.latest.all(typeId).map((r) => sessionRow(r, now));
      const seen = new Set(rows.map((r) => r.studentId));
      const candidates =
        exam.category === 'ENTRANCE'
          ? statements.codeHolders.all(typeId).map((c) => c.student_id)
          : statements.schoolStudents.all(exam.school_id).map((s) => s.id);
      const settings = examSettings(exam);
      for (const id of candidates) {
        if (seen.has(id)) continue;
        const student = getStudent(db, id);
        if (exam.category === 'ENTRANCE' || expected(student, exam, type, settings)) rows.push(absentRow(id, typeId));
        seen.add(id);
      }
      return rows;
    },
  };
}
