// Who may touch which session: the student's own sessions, the papers they may start and the
// school's access rules and paper windows.
import { forbidden, notFound } from '../errors.js';
import { getExam, getExamType } from '../model.js';
import { getSession } from './rows.js';

/** The student's own session, or NOT_FOUND (another student's session is not told apart from none). */
export function ownSession(app, student, sessionId) {
  const row = typeof sessionId === 'string' ? getSession(app.db, sessionId) : null;
  if (!row || row.student_id !== student.id)
    throw notFound('This exam session could not be found. Please start the exam again.');
  return row;
}

/** The exam and paper type a student asks to start, when they belong to the student's school (and code). */
export function paperToStart(db, student, input) {
  const exam = getExam(db, input.exam);
  if (!exam || exam.school_id !== student.school_id)
    throw notFound('This exam could not be found. Please go back to the dashboard.');
  const type = getExamType(db, input.examType);
  if (!type || type.exam_id !== exam.id)
    throw notFound('This paper could not be found. Please go back to the dashboard.');
  const refusal = sitterRefusal(db, student, exam, type);
  if (refusal) throw forbidden(refusal);
  return { exam, type };
}

/**
 * Who may sit a paper at all: a code holder only the paper type of their code, an enrolled
 * pupil only the school's own exams, never an entrance exam meant for code holders. Checked
 * where sessions start and where questions are read. Null when allowed.
 */
export function sitterRefusal(db, student, exam, type) {
  if (student.is_external === 1) {
    const code = db.prepare('SELECT exam_type_id FROM exam_codes WHERE student_id = ?').get(student.id);
    return code?.exam_type_id === type.id
      ? null
      : 'Your exam code is for a different paper. Please speak to your invigilator.';
  }
  if (exam.category === 'ENTRANCE') return 'This entrance exam is for candidates with an exam code.';
  return null;
}

/** The school's access rules, in the order the dashboard shows them. */
export function accessRefusal(student, settings, override, { fees = true } = {}) {
  const access = settings.access;
  const has = (list, id) => (list ?? []).some((e) => e.id === id);
  if (has(access.excludedStudents, student.id)) {
    return 'Your school has removed you from the list of students taking this exam. Please speak to your invigilator.';
  }
  if (override?.allow_access === 0)
    return 'Your school has not approved your access to this exam. Please speak to your invigilator.';
  const external = student.is_external === 1;
  const approved = override?.allow_access === 1;
  if (!external && !approved) {
    if ((access.allowedStudents ?? []).length > 0 && !has(access.allowedStudents, student.id)) {
      return 'You are not on the list of students registered for this exam. Please speak to your invigilator.';
    }
    if ((access.allowedClasses ?? []).length > 0 && !has(access.allowedClasses, student.class_id)) {
      return 'This exam is not for your class.';
    }
  }
  if (access.requireApproval && !approved) {
    return 'Your school has to approve your access to this exam first. Please speak to your invigilator.';
  }
  if (fees && access.restrictIfFeesOwed && student.fees_owed === 1) {
    return 'Your school has held back this exam because of outstanding fees. Please speak to the school office.';
  }
  return null;
}

/** Whether a new session may open now: the exam takes responses and the paper's window is open. */
export function windowRefusal(exam, type, settings, now) {
  if (exam.accept_responses !== 1) return 'This exam is not accepting responses at the moment.';
  if (type.is_active !== 1) return 'This paper is not open at the moment. Please speak to your invigilator.';
  if (type.opens_at !== null && now < type.opens_at) {
    return `This paper has not opened yet. It opens at ${new Date(type.opens_at).toUTCString()}.`;
  }
  if (type.closes_at !== null && now >= type.closes_at) return 'This paper has closed.';
  const grace = settings.timing.lateEntryGracePeriod ?? 0;
  if (settings.timing.lateEntryAllowed === false && type.opens_at !== null && now > type.opens_at + grace * 60_000) {
    return 'Late entry is not allowed for this paper. Please speak to your invigilator.';
  }
  return null;
}
