// @vitest-environment node
import { EXCLUDED_MESSAGE, NOT_ALLOWED_MESSAGE, WRONG_CLASS_MESSAGE, ineligibleReason } from './eligibility';
import type { ExamAccess, ExamInfo } from './types';

const exam = (access: ExamAccess): ExamInfo => ({ id: 'e1', settings: { access } });
const pupil = { id: 'st1', class: { class: { id: 'c1', class: 2 } } };
const external = { id: 'st1', isExternalCandidate: true };
const ids = (...list: string[]) => list.map((id) => ({ id }));

describe('ineligibleReason', () => {
  it.each([
    ['open exam', pupil, {}, null],
    ['on every list', pupil, { allowedStudents: ids('st1'), allowedClasses: ids('c1') }, null],
    [
      'excluded wins over the other rules',
      pupil,
      { excludedStudents: ids('st1'), allowedStudents: ids('x'), allowedClasses: ids('x') },
      EXCLUDED_MESSAGE,
    ],
    [
      'not on the student list comes before the class list',
      pupil,
      { allowedStudents: ids('x'), allowedClasses: ids('x') },
      NOT_ALLOWED_MESSAGE,
    ],
    ['class not allowed', pupil, { allowedStudents: ids('st1'), allowedClasses: ids('c9') }, WRONG_CLASS_MESSAGE],
    ['empty lists restrict nothing', pupil, { allowedStudents: [], allowedClasses: [], excludedStudents: [] }, null],
    [
      'external candidate skips the student and class lists',
      external,
      { allowedStudents: ids('x'), allowedClasses: ids('x') },
      null,
    ],
    ['external candidate can still be excluded', external, { excludedStudents: ids('st1') }, EXCLUDED_MESSAGE],
    [
      'a pupil without a class is outside a class list',
      { id: 'st1' },
      { allowedClasses: ids('c1') },
      WRONG_CLASS_MESSAGE,
    ],
  ])('%s', (_, student, access, expected) => {
    expect(ineligibleReason(exam(access as ExamAccess), student)).toBe(expected);
  });

  it('gives no reason while the exam info is not held', () => {
    expect(ineligibleReason(null, pupil)).toBeNull();
  });
});
