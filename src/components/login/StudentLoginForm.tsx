import type { FormEvent } from 'react';
import Button from '../ui/Button';
import { formIsInvalid } from './loginRules';
import { STUDENT_FIELDS, type LoginFields } from './loginFields';
import LoginFieldInputs from './LoginFieldInputs';

interface Props {
  fields: LoginFields;
  onSubmit: (event: FormEvent) => void;
  onSwitch: () => void;
}

/** Student ID and password. The fields show the screen's values, so switching forms back keeps what was typed. */
export function StudentLoginForm({ fields, onSubmit, onSwitch }: Props) {
  const { values, touched } = fields;
  const blocked = formIsInvalid({
    studentId: values.studentId,
    password: values.password,
    studentIdIsTouched: touched.studentId,
    passwordIsTouched: touched.password,
  });
  return (
    <form className="login-form" onSubmit={onSubmit} noValidate>
      <h2 className="login-heading">Login</h2>
      <LoginFieldInputs table={STUDENT_FIELDS} fields={fields} />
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
