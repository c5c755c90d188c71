import type { FormEvent } from 'react';
import Button from '../ui/Button';
import { codeButtonLabel, codeFormIsValid, codeNote } from './loginRules';
import { CODE_FIELDS, type LoginFields } from './loginFields';
import LoginFieldInputs from './LoginFieldInputs';

interface Props {
  fields: LoginFields;
  isResuming: boolean;
  setIsResuming: (v: boolean) => void;
  redeeming: boolean;
  onSubmit: (event: FormEvent) => void;
  onSwitch: () => void;
}

/** The walk-up road: a one-time exam code and the candidate's name. */
export function ExamCodeForm(p: Props) {
  const active = codeFormIsValid(p.fields.values) && !p.redeeming;
  return (
    <form className="login-form" onSubmit={p.onSubmit} noValidate>
      <h2 className="login-heading">Enter Exam Code</h2>
      <LoginFieldInputs table={CODE_FIELDS} fields={p.fields} />
      <label className="login-resume">
        <input type="checkbox" checked={p.isResuming} onChange={(e) => p.setIsResuming(e.target.checked)} />
        <span>
          I&apos;ve already entered this code before — my exam went blank or the app closed and I need to resume where I
          left off.
        </span>
      </label>
      <Button
        type={active ? 'submit' : 'button'}
        className={active ? 'login-button' : 'login-button login-button-disabled'}
      >
        {codeButtonLabel(p.redeeming, p.isResuming)}
      </Button>
      <p className="login-note">{codeNote(p.isResuming)}</p>
      <button type="button" className="login-switch" onClick={p.onSwitch}>
        Back to student login
      </button>
    </form>
  );
}

export default ExamCodeForm;
