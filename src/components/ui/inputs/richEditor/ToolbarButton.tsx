import type { MouseEvent, ReactNode } from 'react';

interface ToolbarButtonProps {
  /** Tooltip, also the accessible name unless `name` is given. */
  tooltip: string;
  /** The accessible name when the button shows text of its own, which the name must contain. */
  name?: string;
  onPress: () => void;
  active?: boolean;
  /** Whether the button has an on/off state worth announcing. */
  toggle?: boolean;
  disabled?: boolean;
  className?: string;
  children: ReactNode;
}

/**
 * A toolbar button that acts on mouse-down and suppresses the default, so the editing surface
 * keeps its focus and selection. A click without a pointer (Enter or Space) acts as well. A disabled
 * button is only marked so (not the native attribute), so pressing it still keeps the selection.
 */
export function ToolbarButton({
  tooltip,
  name,
  onPress,
  active = false,
  toggle = false,
  disabled = false,
  className = '',
  children,
}: ToolbarButtonProps) {
  const onMouseDown = (event: MouseEvent) => {
    event.preventDefault();
    if (event.button !== 0 || disabled) return;
    onPress();
  };
  const onClick = (event: MouseEvent) => {
    if (event.detail === 0 && !disabled) onPress();
  };
  return (
    <button
      type="button"
      className={`rich-editor-btn${active ? ' is-active' : ''}${className ? ` ${className}` : ''}`}
      title={tooltip}
      aria-label={name ?? tooltip}
      aria-pressed={toggle ? active : undefined}
      aria-disabled={disabled || undefined}
      onMouseDown={onMouseDown}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

export default ToolbarButton;
