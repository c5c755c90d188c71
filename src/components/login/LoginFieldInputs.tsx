import TextInput from '../ui/inputs/TextInput';
import type { FieldSpec, LoginFields } from './loginFields';

/** The text inputs of a sign-in form, one per field of its table. */
export function LoginFieldInputs({ specs, fields }: { specs: readonly FieldSpec[]; fields: LoginFields }) {
  return (
    <>
      {specs.map((spec) => (
        <TextInput
          key={spec.name}
          className="login-field"
          type={spec.type}
          useValue
          value={fields.values[spec.name]}
          setValue={(value) => fields.setValue(spec.name, value)}
          IsTouched={fields.touched[spec.name]}
          setIsTouched={(touched) => fields.setTouched(spec.name, touched)}
          placeholderIfValid={spec.placeholderIfValid}
          placeholderIfInvalid={spec.placeholderIfInvalid}
          Icon={spec.icon}
          autoComplete={spec.autoComplete}
        />
      ))}
    </>
  );
}

export default LoginFieldInputs;
