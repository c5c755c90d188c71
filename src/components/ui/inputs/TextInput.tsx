import { useState, type FocusEventHandler } from 'react';
import MdiIcon from '@mdi/react';
import { isInvalidValue } from './textInputValidity';
import '../../styles/ui/inputs/TextInput.css';

export interface TextInputProps {
  value?: string | number | null;
  setValue?: (value: string) => void;
  type?: string;
  IsTouched?: boolean;
  setIsTouched?: (touched: boolean) => void;
  placeholderIfValid?: string;
  placeholderIfInvalid?: string;
  /** An icon's path data (as from @mdi/js), or a record holding it. */
  Icon?: string | { path: string } | null;
  /** Show `value` as given and report every change unchanged; otherwise the field keeps the typed text and reports it trimmed. */
  useValue?: boolean;
  className?: string;
  id?: string;
  min?: string | number;
  max?: string | number;
  autoFocus?: boolean;
  autoComplete?: string;
  onBlur?: FocusEventHandler<HTMLDivElement>;
  onFocus?: FocusEventHandler<HTMLInputElement>;
}

export function TextInput({
  value,
  setValue,
  type,
  IsTouched = false,
  setIsTouched,
  placeholderIfValid,
  placeholderIfInvalid,
  Icon,
  useValue = false,
  className,
  id,
  min,
  max,
  autoFocus,
  autoComplete,
  onBlur,
  onFocus,
}: TextInputProps) {
  const [typed, setTyped] = useState(() => (value === null || value === undefined ? '' : String(value)));
  const [active, setActive] = useState(false);

  const checked = useValue ? value : typed.trim();
  const invalid = IsTouched && isInvalidValue(type, checked);
  const iconPath = typeof Icon === 'string' ? Icon : Icon?.path;

  const classes = ['text-input'];
  if (type === 'date') classes.push('text-input-date');
  if (active) classes.push('text-input-active');
  if (invalid) classes.push('text-input-invalid');
  if (className) classes.push(className);

  return (
    <div className={classes.join(' ')} onBlur={onBlur}>
      {iconPath ? <MdiIcon path={iconPath} size={1} className="text-input-icon" /> : null}
      <input
        className="text-input-field"
        id={id}
        type={type === 'telephone' ? 'number' : type || 'text'}
        value={useValue ? (value ?? '') : typed}
        placeholder={invalid ? placeholderIfInvalid : placeholderIfValid}
        aria-invalid={invalid}
        min={min}
        max={max}
        autoFocus={autoFocus}
        autoComplete={autoComplete}
        onChange={(event) => {
          const text = event.target.value;
          if (useValue) {
            setValue?.(text);
          } else {
            setTyped(text);
            setValue?.(text.trim());
          }
        }}
        onFocus={(event) => {
          setActive(true);
          onFocus?.(event);
        }}
        onBlur={() => {
          setIsTouched?.(true);
          setActive(false);
        }}
      />
    </div>
  );
}

export default TextInput;
