import { useState } from 'react';
import { mdiAccount, mdiAccountSchool, mdiKey, mdiLock } from '@mdi/js';

export type FieldName = 'studentId' | 'password' | 'code' | 'codeFirstName' | 'codeLastName';

/** One field of a sign-in form, as its text input shows it. */
export interface LoginField {
  name: FieldName;
  placeholderIfValid: string;
  placeholderIfInvalid: string;
  icon: string;
  autoComplete: string;
  type?: 'password';
}

export const STUDENT_FIELDS: readonly LoginField[] = [
  {
    name: 'studentId',
    placeholderIfValid: 'Student Id',
    placeholderIfInvalid: 'Please enter a valid id',
    icon: mdiAccountSchool,
    autoComplete: 'username',
  },
  {
    name: 'password',
    type: 'password',
    placeholderIfValid: 'Password',
    placeholderIfInvalid: 'Please enter a valid password',
    icon: mdiLock,
    autoComplete: 'current-password',
  },
];

export const CODE_FIELDS: readonly LoginField[] = [
  {
    name: 'code',
    placeholderIfValid: 'Exam Code',
    placeholderIfInvalid: 'Please enter a valid code',
    icon: mdiKey,
    autoComplete: 'off',
  },
  {
    name: 'codeFirstName',
    placeholderIfValid: 'First Name',
    placeholderIfInvalid: 'Please enter your first name',
    icon: mdiAccount,
    autoComplete: 'given-name',
  },
  {
    name: 'codeLastName',
    placeholderIfValid: 'Last Name',
    placeholderIfInvalid: 'Please enter your last name',
    icon: mdiAccount,
    autoComplete: 'family-name',
  },
];

const EMPTY: Record<FieldName, string> = { studentId: '', password: '', code: '', codeFirstName: '', codeLastName: '' };
const UNTOUCHED: Record<FieldName, boolean> = {
  studentId: false,
  password: false,
  code: false,
  codeFirstName: false,
  codeLastName: false,
};

export type LoginFields = ReturnType<typeof useLoginFields>;

/**
 * The values of both sign-in forms and whether each field was touched, held by the screen so that
 * switching forms back keeps what was typed.
 */
export function useLoginFields() {
  const [values, setValues] = useState(EMPTY);
  const [touched, setTouched] = useState(UNTOUCHED);
  return {
    values,
    touched,
    setValue: (name: FieldName, value: string) => setValues((was) => ({ ...was, [name]: value })),
    setTouched: (name: FieldName, value: boolean) => setTouched((was) => ({ ...was, [name]: value })),
    /** A send marks every field of its form touched, so the empty ones show why nothing was sent. */
    touchAll: (fields: readonly LoginField[]) =>
      setTouched((was) => ({ ...was, ...Object.fromEntries(fields.map((f) => [f.name, true])) })),
  };
}
