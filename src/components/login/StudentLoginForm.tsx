import type { FormEvent } from 'react';
import { mdiAccountSchool, mdiLock } from '@mdi/js';
import Button from '../ui/Button';
import TextInput from '../ui/inputs/TextInput';
import { formIsInvalid, type StudentFormValues } from './loginRules';

interface Props {
  values: StudentFormValues;
  setStudentId: (v: string) => void;
  setPassword: (v: string) => void;
  setStudentIdIsTouched: (v: boolean) => void;
  setPasswordIsTouched: (v: boolean) => void;
  onSubmit: (event: FormEvent) => void;
  onSwitch: () => void;
}

/** Student ID and password. The fields show the screen's values, so switching forms back keeps what was typed. */
export function StudentLoginForm({
  values,
  setStudentId,
  setPassword,
  setStudentIdIsTouched,
  setPasswordIsTouched,
  onSubmit,
  onSwitch,
}: Props) {
  const blocked = formIsInvalid(values);
  return (
    <form className="login-form" onSubmit={onSubmit} noValidate>
      <h2 className="login-heading">Login</h2>
      <TextInput
        className="login-field"
        useValue
        value={values.studentId}
        setValue={setStudentId}
        IsTouched={values.studentIdIsTouched}
        setIsTouched={setStudentIdIsTouched}
        placeholderIfValid="Student Id"
        placeholderIfInvalid="Please enter a valid id"
        Icon={mdiAccountSchool}
        autoComplete="username"
      />
      <TextInput
        className="login-field"
        type="password"
        useValue
        value={values.password}
        setValue={setPassword}
        IsTouched={values.passwordIsTouched}
        setIsTouched={setPasswordIsTouched}
        placeholderIfValid="Password"
        placeholderIfInvalid="Please enter a valid password"
        Icon={mdiLock}
        autoComplete="current-password"
      />
      <Button
        type={blocked ? 'button' : 'submit'}
        className={blocked ? 'login-button login-button-disabled' : 'login-button'}
      >
        Login
      </Button>
      <p className="login-note">
        Note: An exam must be scheduled by your school before you can participate. Use your unique student ID and the
        password provided by your school to begin.
      </p>
      <button type="button" className="login-switch" onClick={onSwitch}>
        I have an exam code instead
      </button>
    </form>
  );
}

export default StudentLoginForm;
