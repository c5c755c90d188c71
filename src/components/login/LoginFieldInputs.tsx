import TextInput from '../ui/inputs/TextInput';
import type { LoginField, LoginFields } from './loginFields';

/** The text inputs of a sign-in form, one per field of its table. */
export function LoginFieldInputs({ table, fields }: { table: readonly LoginField[]; fields: LoginFields }) {
  return (
    <>
      {table.map((field) => (
        <TextInput
          key={field.name}
          className="login-field"
          type={field.type}
          useValue
          value={fields.values[field.name]}
          setValue={(value) => fields.setValue(field.name, value)}
          IsTouched={fields.touched[field.name]}
          setIsTouched={(touched) => fields.setTouched(field.name, touched)}
          placeholderIfValid={field.placeholderIfValid}
          placeholderIfInvalid={field.placeholderIfInvalid}
          Icon={field.icon}
          autoComplete={field.autoComplete}
        />
      ))}
    </>
  );
}

export default LoginFieldInputs;
