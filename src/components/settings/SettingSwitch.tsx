import { useId } from 'react';

interface SettingSwitchProps {
  label: string;
  help: string;
  on: boolean;
  /** Called with the opposite of the value shown. */
  onChange: (next: boolean) => void;
}

/** One row of a settings card: a switch announced with its state, labelled and described by its row. */
export function SettingSwitch({ label, help, on, onChange }: SettingSwitchProps) {
  const labelId = useId();
  const helpId = useId();
  return (
    <div className="settings-row">
      <div className="settings-row-text">
        <span className="settings-row-label" id={labelId}>
          {label}
        </span>
        <span className="settings-row-help" id={helpId}>
          {help}
        </span>
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-labelledby={labelId}
        aria-describedby={helpId}
        className="settings-switch"
        onClick={() => onChange(!on)}
      >
        <span className="settings-switch-knob" />
      </button>
    </div>
  );
}

export default SettingSwitch;
