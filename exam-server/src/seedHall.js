// A hall of generated students for load tests: `count` pupils of the demo's SSS 1 A, each sitting
// the running internal exam (mathematics, english language, physics). IDs HALL0001, HALL0002, …;
// every one signs in with HALL_PASSWORD. One stored hash serves them all: hashing a thousand
// passwords one by one would take the seed most of a minute, and these accounts guard nothing.
import { hashPassword } from './auth.js';
import { DEMO } from './seed.js';

export const HALL_PASSWORD = 'hall-2026';
export const MAX_HALL_STUDENTS = 20_000;
const HALL_CLASS = 'cls-sss1a';
const HALL_SUBJECTS = [DEMO.subjects.maths, DEMO.subjects.english, DEMO.subjects.physics];

/** The login ID of the hall's student number `n` (from 1). */
export const hallStudentId = (n) => `HALL${String(n).padStart(4, '0')}`;
/** The record id of the hall's student number `n` (from 1). */
export const hallRecordId = (n) => `stu-hall-${n}`;

/** Adds `count` hall students to a database the demo seed filled. */
export function seedHall(db, count) {
  if (!Number.isInteger(count) || count < 1 || count > MAX_HALL_STUDENTS)
    throw new Error(`a hall holds 1 to ${MAX_HALL_STUDENTS} students (got ${count})`);
  const hash = hashPassword(HALL_PASSWORD);
  const student = db.prepare(
    `INSERT INTO students (id, school_id, student_id, first_name, last_name, dob, sex, department, class_id,
       password_hash, is_external, has_seen_exam_guide)
     VALUES (?, ?, ?, ?, ?, '2010-01-01', ?, 'science', ?, ?, 0, 1)`,
  );
  const subject = db.prepare('INSERT INTO student_subjects (student_id, subject_id) VALUES (?, ?)');
  db.transaction(() => {
    for (let n = 1; n <= count; n += 1) {
      const id = hallRecordId(n);
      student.run(id, DEMO.school.id, hallStudentId(n), 'Hall', `Student ${n}`, n % 2 ? 'F' : 'M', HALL_CLASS, hash);
      for (const s of HALL_SUBJECTS) subject.run(id, s);
    }
  })();
}
