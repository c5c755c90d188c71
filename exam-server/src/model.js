// Reading the store and shaping records the way the schema returns them.
import { parseJson } from './db.js';

export const DEFAULT_SETTINGS = Object.freeze({
  timing: {
    durationMode: 'PER_STUDENT',
    lateEntryAllowed: true,
    lateEntryGracePeriod: 0,
    autoSubmitOnEnd: true,
    minBriefingWaitSecs: 60,
  },
  access: {
    maxAttempts: 1,
    requireApproval: false,
    restrictIfFeesOwed: false,
    allowedClasses: [],
    allowedStudents: [],
    excludedStudents: [],
  },
  behavior: {
    shuffleQuestions: false,
    shuffleOptions: false,
    showOneQuestionAtATime: true,
    allowBackNavigation: true,
    randomizePerStudent: false,
  },
  grading: { releaseMode: 'IMMEDIATE', showScore: true, showCorrectAnswers: false, showStudentAnswers: true },
  security: {
    preventTabSwitch: false,
    preventCopyPaste: false,
    fullscreenMode: false,
    trackFocusLoss: false,
    maxViolations: 0,
    autoSubmitOnViolation: false,
  },
  monitoring: { allowPause: true, allowResume: true, allowForceSubmit: true, allowTimeExtension: true },
});

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

export function deepMerge(base, patch) {
  if (!isPlainObject(base) || !isPlainObject(patch)) return patch === undefined ? base : patch;
  const out = { ...base };
  for (const [k, v] of Object.entries(patch))
    out[k] = isPlainObject(v) && isPlainObject(base[k]) ? deepMerge(base[k], v) : v;
  return out;
}

export const examSettings = (examRow) => deepMerge(DEFAULT_SETTINGS, parseJson(examRow.settings_json, {}));

export const getSchool = (db, id) => db.prepare('SELECT * FROM schools WHERE id = ?').get(id);
export const getStudent = (db, id) => db.prepare('SELECT * FROM students WHERE id = ?').get(id);
export const getExam = (db, id) => db.prepare('SELECT * FROM exams WHERE id = ?').get(id);
export const getExamType = (db, id) => db.prepare('SELECT * FROM exam_types WHERE id = ?').get(id);
export const getClass = (db, id) => db.prepare('SELECT * FROM classes WHERE id = ?').get(id);

export function studentSubjects(db, studentId) {
  return db
    .prepare(
      `SELECT s.id, s.name FROM student_subjects ss JOIN subjects s ON s.id = ss.subject_id
       WHERE ss.student_id = ? ORDER BY s.name`,
    )
    .all(studentId);
}

/** Paper entries of a paper type, answer keys included (never sent as they are). */
export function papersForType(db, typeId) {
  return db
    .prepare(
      `SELECT p.*, s.name AS subject_name FROM papers p JOIN subjects s ON s.id = p.subject_id
       WHERE p.exam_type_id = ? ORDER BY p.position`,
    )
    .all(typeId)
    .map(paperFromRow);
}

/** Each paper type's question ids, by database: read and parsed once, not at every save. */
const questionIdCache = new WeakMap();

/**
 * The ids of every question of a paper type, as a set not to be changed. Papers do not change
 * while the server runs: only the seed writes them, and it calls `forgetPapers` when it does.
 */
export function questionIdsOfType(db, typeId) {
  let byType = questionIdCache.get(db);
  if (!byType) questionIdCache.set(db, (byType = new Map()));
  let ids = byType.get(typeId);
  if (!ids) {
    ids = new Set(papersForType(db, typeId).flatMap((p) => p.sections.flatMap((s) => s.questions.map((q) => q.id))));
    byType.set(typeId, ids);
  }
  return ids;
}

/** Drops what was kept of a database's papers; for whatever writes them. */
export const forgetPapers = (db) => questionIdCache.delete(db);

export function paperFromRow(row) {
  return {
    id: row.id,
    examTypeId: row.exam_type_id,
    paper: row.paper,
    instructions: row.instructions,
    subject: { id: row.subject_id, name: row.subject_name },
    sections: parseJson(row.sections_json, []),
  };
}

export function getPaper(db, id) {
  const row = db
    .prepare('SELECT p.*, s.name AS subject_name FROM papers p JOIN subjects s ON s.id = p.subject_id WHERE p.id = ?')
    .get(id);
  return row ? paperFromRow(row) : null;
}

const countQuestions = (sections) => sections.reduce((n, s) => n + s.questions.length, 0);

/** A question as students receive it: no key, no explanation, no model answer. */
export function publicQuestion(q, sectionId) {
  return {
    id: q.id,
    question: q.question,
    questionType: q.questionType,
    options: q.options ?? [],
    points: q.points ?? 1,
    compulsory: q.compulsory !== false,
    difficulty: q.difficulty ?? null,
    section: sectionId,
    image: q.image ?? null,
    topic: q.topic ?? null,
    video: q.video ?? null,
  };
}

export function publicPaper(paper) {
  return {
    id: paper.id,
    instructions: paper.instructions ?? null,
    paper: paper.paper ?? null,
    subject: paper.subject,
    totalQuestions: countQuestions(paper.sections),
    sections: paper.sections.map((s) => ({
      id: s.id,
      name: s.name ?? null,
      instructions: s.instructions ?? null,
      passage: s.passage ?? null,
      passageImage: s.passageImage ?? null,
      type: s.type ?? null,
      electiveAnswerCount: s.electiveAnswerCount ?? 0,
      questions: s.questions.map((q) => publicQuestion(q, s.id)),
    })),
  };
}

export function typeView(db, row) {
  return {
    id: row.id,
    type: row.type,
    isActive: row.is_active === 1,
    timeAllowed: row.time_allowed,
    settings: parseJson(row.settings_json, null),
    questions: () =>
      papersForType(db, row.id).map((p) => ({
        id: p.id,
        paper: p.paper,
        totalQuestions: countQuestions(p.sections),
        subject: p.subject,
      })),
  };
}

export function examTypes(db, examId) {
  return db.prepare('SELECT * FROM exam_types WHERE exam_id = ? ORDER BY position').all(examId);
}

export function examView(db, row) {
  return {
    id: row.id,
    name: row.name,
    instructions: row.instructions,
    isFinalized: row.is_finalized === 1,
    acceptResponses: row.accept_responses === 1,
    examCategory: row.category,
    targetClass: row.target_class,
    cass: parseJson(row.cass_json, null),
    term: parseJson(row.term_json, null),
    settings: examSettings(row),
    types: () => examTypes(db, row.id).map((t) => typeView(db, t)),
  };
}

/** Whether a student sees the school's running entrance exam on their dashboard. */
function seesEntranceExam(db, student, examRow) {
  if (student.is_external === 1) {
    const code = db.prepare('SELECT exam_id FROM exam_codes WHERE student_id = ?').get(student.id);
    return code?.exam_id === examRow.id;
  }
  // Enrolled pupils only when the entrance exam names their class.
  const allowed = examSettings(examRow).access.allowedClasses ?? [];
  return student.class_id !== null && allowed.some((c) => c.id === student.class_id);
}

export function schoolView(db, schoolRow, student) {
  const classes = parseJson(schoolRow.classes_json, []);
  return {
    id: schoolRow.id,
    name: schoolRow.name,
    branding: { logo: schoolRow.logo },
    educationSystem: { name: schoolRow.system_name, classes },
    activeExam: () => {
      if (!schoolRow.active_exam_id || student.is_external === 1) return null;
      const exam = getExam(db, schoolRow.active_exam_id);
      return exam ? examView(db, exam) : null;
    },
    activeEntranceExam: () => {
      if (!schoolRow.active_entrance_exam_id) return null;
      const exam = getExam(db, schoolRow.active_entrance_exam_id);
      return exam && seesEntranceExam(db, student, exam) ? examView(db, exam) : null;
    },
  };
}

export function studentView(db, row) {
  const cls = row.class_id ? getClass(db, row.class_id) : null;
  return {
    id: row.id,
    studentId: row.student_id,
    firstName: row.first_name,
    lastName: row.last_name,
    department: row.department,
    dob: row.dob,
    sex: row.sex,
    image: row.image,
    isExternalCandidate: row.is_external === 1,
    hasSeenExamGuide: row.has_seen_exam_guide === 1,
    class: cls ? { section: cls.section, class: { id: cls.id, class: cls.class_index } } : null,
    school: () => schoolView(db, getSchool(db, row.school_id), row),
    subjects: () => studentSubjects(db, row.id),
  };
}

export const DEFAULT_PREFERENCES = Object.freeze({ autoAdvance: true, askAboutAutoAdvance: true, skipTutorial: false });

export function preferences(row) {
  const stored = parseJson(row.prefs_json, {});
  return {
    autoAdvance: stored.autoAdvance ?? DEFAULT_PREFERENCES.autoAdvance,
    askAboutAutoAdvance: stored.askAboutAutoAdvance ?? DEFAULT_PREFERENCES.askAboutAutoAdvance,
    skipTutorial: row.has_seen_exam_guide === 1,
  };
}

export const isoDate = (ms) => (ms === null || ms === undefined ? null : new Date(ms).toISOString());
