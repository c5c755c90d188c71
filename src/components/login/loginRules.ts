// Pure rules of the sign-in screen. Field values arrive as typed; every rule looks at
// them without leading and trailing white space, which is also what gets sent.

export type LoginMode = 'student' | 'code';

export interface StudentFormValues {
  studentId: string;
  password: string;
  studentIdIsTouched: boolean;
  passwordIsTouched: boolean;
}

export interface CodeFormValues {
  code: string;
  codeFirstName: string;
  codeLastName: string;
}

/** A touched field is empty: the Login button takes its disabled look. */
export function formIsInvalid(v: StudentFormValues): boolean {
  return (v.passwordIsTouched && v.password.trim() === '') || (v.studentIdIsTouched && v.studentId.trim() === '');
}

/** The student form may be sent. */
export function formIsValid(v: Pick<StudentFormValues, 'studentId' | 'password'>): boolean {
  return v.studentId.trim().length >= 2 && v.password.trim().length >= 3;
}

/** The code form may be sent. */
export function codeFormIsValid(v: CodeFormValues): boolean {
  return v.code.trim().length >= 4 && v.codeFirstName.trim().length >= 2 && v.codeLastName.trim().length >= 2;
}

export function codeButtonLabel(inFlight: boolean, isResuming: boolean): string {
  if (inFlight) return 'Checking code…';
  return isResuming ? 'Resume Exam' : 'Continue';
}

export function codeNote(isResuming: boolean): string {
  return isResuming
    ? 'Note: Enter the same exam code and full name you used the first time to resume your exam exactly where you left off.'
    : 'Note: Enter the exam code your school gave you along with your full name to go straight to the exam briefing.';
}

export const INVALID_CODE_MESSAGE = 'Invalid exam code';
