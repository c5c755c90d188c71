import { useEffect, useRef, useState, type MouseEvent, type ReactNode } from 'react';

interface ColourMenuProps {
  tooltip: string;
  icon: ReactNode;
  /** The colour at the selection, painted in the bar under the icon; empty when none. */
  current: string;
  colours: readonly string[];
  clearLabel: string;
  onPick: (colour: string) => void;
  onClear: () => void;
}

/** A toolbar button with a colour bar that toggles a menu of swatches and a clear button. */
export function ColourMenu({ tooltip, icon, current, colours, clearLabel, onPick, onClear }: ColourMenuProps) {
  const [open, setOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const closeOutside = (event: globalThis.MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', closeOutside);
    return () => document.removeEventListener('mousedown', closeOutside);
  }, [open]);

  const press = (event: MouseEvent, action: () => void) => {
    event.preventDefault();
    if (event.button !== 0) return;
    action();
  };
  const keyPress = (event: MouseEvent, action: () => void) => {
    if (event.detail === 0) action();
  };
  const pick = (colour: string) => {
    onPick(colour);
    setOpen(false);
  };
  const clear = () => {
    onClear();
    setOpen(false);
  };

  return (
    <div
      className="rich-editor-colour"
      ref={rootRef}
      onKeyDown={(event) => {
        if (event.key === 'Escape' && open) {
          event.stopPropagation();
          setOpen(false);
        }
      }}
    >
      <button
        type="button"
        className={`rich-editor-btn rich-editor-colour-btn${open ? ' is-open' : ''}`}
        title={tooltip}
        aria-label={tooltip}
        aria-haspopup="menu"
        aria-expanded={open}
        onMouseDown={(e) => press(e, () => setOpen((was) => !was))}
        onClick={(e) => keyPress(e, () => setOpen((was) => !was))}
      >
        {icon}
        <span className="rich-editor-colour-bar" style={{ background: current || 'transparent' }} />
      </button>
      {open && (
        <div className="rich-editor-menu" role="menu" aria-label={tooltip}>
          <div className="rich-editor-menu-swatches">
            {colours.map((colour) => (
              <button
                key={colour}
                type="button"
                role="menuitem"
                className="rich-editor-swatch"
                title={colour}
                aria-label={colour}
                style={{ background: colour }}
                onMouseDown={(e) => press(e, () => pick(colour))}
                onClick={(e) => keyPress(e, () => pick(colour))}
              />
            ))}
          </div>
          <button
            type="button"
            role="menuitem"
            className="rich-editor-menu-clear"
            onMouseDown={(e) => press(e, clear)}
            onClick={(e) => keyPress(e, clear)}
          >
            {clearLabel}
          </button>
        </div>
      )}
    </div>
  );
}

export default ColourMenu;
