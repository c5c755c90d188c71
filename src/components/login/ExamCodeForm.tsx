import type { FormEvent } from 'react';
import { mdiAccount, mdiKey } from '@mdi/js';
import Button from '../ui/Button';
import TextInput from '../ui/inputs/TextInput';
import { codeButtonLabel, codeFormIsValid, codeNote, type CodeFormValues } from './loginRules';

interface Props {
  values: CodeFormValues;
  touched: { codeIsTouched: boolean; codeFirstNameIsTouched: boolean; codeLastNameIsTouched: boolean };
  setCode: (v: string) => void;
  setCodeFirstName: (v: string) => void;
  setCodeLastName: (v: string) => void;
  setCodeIsTouched: (v: boolean) => void;
  setCodeFirstNameIsTouched: (v: boolean) => void;
  setCodeLastNameIsTouched: (v: boolean) => void;
  isResuming: boolean;
  setIsResuming: (v: boolean) => void;
  redeeming: boolean;
  onSubmit: (event: FormEvent) => void;
  onSwitch: () => void;
}

/** The walk-up road: a one-time exam code and the candidate's name. */
export function ExamCodeForm(p: Props) {
  const active = codeFormIsValid(p.values) && !p.redeeming;
  return (
    <form className="login-form" onSubmit={p.onSubmit} noValidate>
      <h2 className="login-heading">Enter Exam Code</h2>
      <TextInput
        className="login-field"
        useValue
        value={p.values.code}
        setValue={p.setCode}
        IsTouched={p.touched.codeIsTouched}
        setIsTouched={p.setCodeIsTouched}
        placeholderIfValid="Exam Code"
        placeholderIfInvalid="Please enter a valid code"
        Icon={mdiKey}
        autoComplete="off"
      />
      <TextInput
        className="login-field"
        useValue
        value={p.values.codeFirstName}
        setValue={p.setCodeFirstName}
        IsTouched={p.touched.codeFirstNameIsTouched}
        setIsTouched={p.setCodeFirstNameIsTouched}
        placeholderIfValid="First Name"
        placeholderIfInvalid="Please enter your first name"
        Icon={mdiAccount}
        autoComplete="given-name"
      />
      <TextInput
        className="login-field"
        useValue
        value={p.values.codeLastName}
        setValue={p.setCodeLastName}
        IsTouched={p.touched.codeLastNameIsTouched}
        setIsTouched={p.setCodeLastNameIsTouched}
        placeholderIfValid="Last Name"
        placeholderIfInvalid="Please enter your last name"
        Icon={mdiAccount}
        autoComplete="family-name"
      />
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
