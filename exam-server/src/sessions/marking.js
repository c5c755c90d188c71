// Marking a session's answers, and what the student may see of the result and when.
import { parseJson } from '../db.js';
import { markPaper, presentResult } from '../grading.js';
import { examSettings, getExam, getStudent, papersForType, studentSubjects } from '../model.js';

/** Paper entries a student sits under a paper type. */
export function papersTaken(db, student, exam, typeId) {
  const papers = papersForType(db, typeId);
  if (student.is_external === 1 || exam.category === 'ENTRANCE') return papers;
  const mine = new Set(studentSubjects(db, student.id).map((s) => s.id));
  return papers.filter((p) => mine.has(p.subject.id));
}

/**
 * The result record stored with a session. The server decides which papers are marked: every
 * paper of the type that the student sits, whatever the hand-in names. `seenOrder` (question id
 * -> place) gives the order in which the student saw the questions.
 */
export function markSession(db, row, answers, { seenOrder = null, timeTaken = null } = {}) {
  const student = getStudent(db, row.student_id);
  const exam = getExam(db, row.exam_id);
  const papers = papersTaken(db, student, exam, row.exam_type_id);
  const byId = new Map(answers.map((a) => [a.id, a.answer]));
  const marked = papers.map((p) => markPaper(p, byId, { attempts: Math.max(1, row.attempt_number), seenOrder }));
  return {
    grades: marked.map((m) => m.grade),
    review: marked.flatMap((m) => m.review),
    timeTaken,
  };
}

export function isReleased(exam, nowMs) {
  const mode = examSettings(exam).grading.releaseMode ?? 'IMMEDIATE';
  if (mode === 'IMMEDIATE') return true;
  if (exam.results_released === 1) return true;
  return mode === 'SCHEDULED' && exam.releases_on !== null && nowMs >= exam.releases_on;
}

/** A session's stored result as its exam's grading settings and release let the student see it. */
export function presentSessionResult(app, row) {
  const exam = getExam(app.db, row.exam_id);
  return presentResult(
    parseJson(row.result_json, { grades: [], review: [] }),
    examSettings(exam).grading,
    isReleased(exam, app.clock.now()),
  );
}
