// Walk-up exam codes of an entrance exam: listed, issued and revoked by the invigilator.
import crypto from 'node:crypto';
import { AdminError } from '../errors.js';
import { getExam, getExamType, isoDate } from '../model.js';

// Thirty characters without the ones read alike (0/O, 1/I/L) or rude-word makers (U).
const ALPHABET = '23456789ABCDEFGHJKMNPQRSTVWXYZ';
const MAX_ISSUE = 100;

const group = () => Array.from({ length: 5 }, () => ALPHABET[crypto.randomInt(ALPHABET.length)]).join('');

/** Up to four capitals from the exam's name ("common entrance examination 2026" → "CEE"). */
export function codePrefix(examName) {
  const initials = examName
    .split(/\s+/)
    .filter((w) => /^[a-z]/i.test(w))
    .map((w) => w[0].toUpperCase())
    .join('')
    .slice(0, 4);
  return initials || 'EXAM';
}

function entranceExam(db, examId) {
  const exam = getExam(db, examId);
  if (!exam) throw new AdminError(404, 'No such exam');
  if (exam.category !== 'ENTRANCE') throw new AdminError(400, 'Exam codes are for entrance exams only');
  return exam;
}

export function listCodes(db, examId) {
  entranceExam(db, examId);
  return db
    .prepare(
      `SELECT c.code, c.exam_type_id, c.redeemed_at, t.type, st.student_id AS number, st.first_name, st.last_name
       FROM exam_codes c JOIN exam_types t ON t.id = c.exam_type_id LEFT JOIN students st ON st.id = c.student_id
       WHERE c.exam_id = ? ORDER BY c.redeemed_at IS NOT NULL, c.code`,
    )
    .all(examId)
    .map((r) => ({
      code: r.code,
      examTypeId: r.exam_type_id,
      paperType: r.type,
      redeemedAt: isoDate(r.redeemed_at),
      candidate: r.number ? { studentNumber: r.number, name: `${r.first_name} ${r.last_name}` } : null,
    }));
}

export function issueCodes(db, examId, body) {
  const exam = entranceExam(db, examId);
  const type = getExamType(db, body?.examTypeId);
  if (!type || type.exam_id !== exam.id) throw new AdminError(404, 'No such paper type in this exam');
  const count = body?.count ?? 1;
  if (!Number.isInteger(count) || count < 1 || count > MAX_ISSUE)
    throw new AdminError(400, `count must be a whole number from 1 to ${MAX_ISSUE}`);
  const insert = db.prepare(
    'INSERT OR IGNORE INTO exam_codes (code, exam_id, exam_type_id, student_id, redeemed_at) VALUES (?, ?, ?, NULL, NULL)',
  );
  const prefix = codePrefix(exam.name);
  const issued = [];
  db.transaction(() => {
    while (issued.length < count) {
      const code = `${prefix}-${group()}-${group()}`;
      if (insert.run(code, exam.id, type.id).changes === 1) issued.push(code);
    }
  })();
  return issued;
}

/** Revokes a code nobody has used; a used one stays, as its candidate's way back into the paper. */
export function revokeCode(db, examId, code) {
  entranceExam(db, examId);
  const row = db
    .prepare('SELECT * FROM exam_codes WHERE code = ? AND exam_id = ?')
    .get(String(code).toUpperCase(), examId);
  if (!row) throw new AdminError(404, 'No such exam code');
  if (row.student_id !== null) throw new AdminError(409, 'This code has been used; a candidate signs in with it');
  db.prepare('DELETE FROM exam_codes WHERE code = ?').run(row.code);
  return { revoked: row.code };
}
