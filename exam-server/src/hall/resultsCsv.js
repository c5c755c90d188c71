// The handed-in papers of an exam as CSV for the school's records: one row per student, with the
// score of each subject over every paper type of the exam, the total, the percentage, the time
// taken and the violations. Cells are quoted as RFC 4180 asks, and a cell a spreadsheet would
// read as a formula is made plain text first.
import { parseJson } from '../db.js';
import { AdminError } from '../errors.js';
import { getExam } from '../model.js';
import { createHallRows } from './rows.js';

const round2 = (n) => Math.round(n * 100) / 100;

/** One CSV cell: text starting with = + - @ (or a tab or carriage return) gets a leading quote mark. */
export function csvCell(value) {
  if (value === null || value === undefined) return '';
  let text = String(value);
  if (typeof value === 'string' && /^[=+\-@\t\r]/.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

export const csvLine = (cells) => cells.map(csvCell).join(',');

/** Seconds as H:MM:SS. */
export function clockText(secs) {
  const s = Math.max(0, Math.round(secs));
  const mm = String(Math.floor((s % 3600) / 60)).padStart(2, '0');
  const ss = String(s % 60).padStart(2, '0');
  return `${Math.floor(s / 3600)}:${mm}:${ss}`;
}

/** The exam's subjects in paper order, each once. */
function subjectsOf(db, examId) {
  return db
    .prepare(
      `SELECT DISTINCT s.id, s.name FROM papers p JOIN exam_types t ON t.id = p.exam_type_id
       JOIN subjects s ON s.id = p.subject_id WHERE t.exam_id = ? ORDER BY t.position, p.position`,
    )
    .all(examId);
}

/** Per student: points by subject, points possible, time taken and violations over their handed-in papers. */
function tally(db, examId) {
  const sessions = db
    .prepare(
      `SELECT s.* FROM sessions s WHERE s.exam_id = ? AND s.result_json IS NOT NULL AND s.attempt_number =
         (SELECT MAX(attempt_number) FROM sessions o WHERE o.student_id = s.student_id AND o.exam_type_id = s.exam_type_id)
       ORDER BY s.student_id`,
    )
    .all(examId);
  const byStudent = new Map();
  for (const row of sessions) {
    const entry = byStudent.get(row.student_id) ?? {
      studentId: row.student_id,
      scores: new Map(),
      total: 0,
      possible: 0,
      timeTaken: 0,
      violations: 0,
      flagged: false,
    };
    for (const grade of parseJson(row.result_json, { grades: [] }).grades) {
      // Stored percentages are rounded to 0.01 %, so the points come back to within a hair.
      const points = round2(((grade.percentage ?? 0) / 100) * (grade.totalPoints ?? 0));
      entry.scores.set(grade.subject.id, round2((entry.scores.get(grade.subject.id) ?? 0) + points));
      entry.total = round2(entry.total + points);
      entry.possible = round2(entry.possible + (grade.totalPoints ?? 0));
    }
    entry.timeTaken += row.time_taken ?? row.time_used_secs ?? 0;
    entry.violations += row.violations;
    entry.flagged ||= row.status === 'FLAGGED';
    byStudent.set(row.student_id, entry);
  }
  return [...byStudent.values()];
}

/** The CSV text and a file name for it. */
export function resultsCsv(db, examId) {
  const exam = getExam(db, examId);
  if (!exam) throw new AdminError(404, 'No such exam');
  const subjects = subjectsOf(db, examId);
  const people = createHallRows(db);
  const rows = tally(db, examId).map((t) => ({ ...t, who: people.studentPart(t.studentId) }));
  rows.sort((a, b) => String(a.who.studentNumber).localeCompare(String(b.who.studentNumber)));
  const lines = [
    csvLine([
      'Student ID',
      'Name',
      'Class',
      ...subjects.map((s) => s.name),
      'Total',
      'Out of',
      'Percentage',
      'Time taken',
      'Violations',
      'Flagged',
    ]),
    ...rows.map((r) =>
      csvLine([
        r.who.studentNumber,
        r.who.studentName,
        r.who.className,
        ...subjects.map((s) => (r.scores.has(s.id) ? r.scores.get(s.id) : null)),
        r.total,
        r.possible,
        r.possible > 0 ? round2((r.total / r.possible) * 100) : 0,
        clockText(r.timeTaken),
        r.violations,
        r.flagged ? 'yes' : 'no',
      ]),
    ),
  ];
  const slug =
    exam.name
      .replace(/[^a-z0-9]+/gi, '-')
      .replace(/^-|-$/g, '')
      .toLowerCase() || 'exam';
  return { filename: `${slug}-results.csv`, text: `\ufeff${lines.join('\r\n')}\r\n` };
}
