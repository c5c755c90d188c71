import { useEffect, useRef } from 'react';

export interface ClassChooserProps {
  /** The student's own class name, when known. */
  ownClass: string | null;
  shown: boolean;
  /** The class names received from the server; null until they arrive. */
  names: string[] | null;
  loading: boolean;
  /** The chosen class name; empty for the student's own class. */
  value: string;
  onOpen: () => void;
  onChange: (name: string) => void;
}

/** The setup form's "Class" field: the student's own class, or one chosen from the school's names. */
export function ClassChooser({ ownClass, shown, names, loading, value, onOpen, onChange }: ClassChooserProps) {
  const select = useRef<HTMLSelectElement>(null);
  // The link that opened the chooser is gone: keep the keyboard where the student is.
  useEffect(() => {
    if (shown) select.current?.focus();
  }, [shown]);

  if (!shown) {
    return (
      <div className="practice-field">
        <span className="practice-label">Class</span>
        <span>{ownClass ? `Using your class — ${ownClass}` : 'Using your own class'}</span>
        <button type="button" className="practice-link-button" onClick={onOpen}>
          Choose a different class
        </button>
      </div>
    );
  }
  return (
    <div className="practice-field">
      <label className="practice-label" htmlFor="practice-class">
        Class
      </label>
      <select id="practice-class" ref={select} value={value} onChange={(e) => onChange(e.target.value)}>
        <option value="">{ownClass ? `My class — ${ownClass}` : 'My class'}</option>
        {(names ?? []).map((name) => (
          <option key={name} value={name}>
            {name}
          </option>
        ))}
      </select>
      {loading ? <span className="practice-hint">Loading classes…</span> : null}
    </div>
  );
}

export default ClassChooser;
