import { GetAge } from '../helpers/GetAge';
import { NameCase } from '../helpers/NameCase';
import { FullName } from '../helpers/FullName';
import type { StudentRecord } from '../../store/types';

export interface StudentField {
  label: string;
  value: string;
}

/**
 * The panel's detail rows. `className` is the class name already looked up in the
 * school's list (it needs the store, so the component passes it in).
 */
export function studentFields(
  student: StudentRecord | null,
  className: string,
  now: Date = new Date(),
): StudentField[] {
  const age = student?.dob ? GetAge(student.dob, now) : null;
  return [
    { label: 'Full Name:', value: FullName(student) },
    { label: 'Age:', value: age == null ? '' : String(age) },
    { label: 'Sex:', value: NameCase(student?.sex) },
    { label: 'Class:', value: className },
    { label: 'Department:', value: student?.department ? NameCase(student.department) : '' },
  ];
}
