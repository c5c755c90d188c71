import type { ChangeEventHandler } from 'react';
import RenderHTML from '../RenderHTML';
import '../../styles/ui/inputs/RadioInput.css';

export interface RadioInputProps {
  name?: string;
  id: string;
  value?: string;
  onChange?: ChangeEventHandler<HTMLInputElement>;
  defaultChecked?: boolean;
  checked?: boolean;
  /** The option's HTML, shown as the question shows it (formulas included). */
  label?: string | null;
}

export function RadioInput({ name, id, value, onChange, defaultChecked, checked, label }: RadioInputProps) {
  return (
    <div className="radio-input">
      <input
        className="radio-input-button"
        type="radio"
        name={name}
        id={id}
        value={value}
        onChange={onChange}
        defaultChecked={defaultChecked}
        checked={checked}
      />
      <label className="radio-input-label" htmlFor={id}>
        <RenderHTML text={label} />
      </label>
    </div>
  );
}

export default RadioInput;
