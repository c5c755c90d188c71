import { forwardRef, type ReactNode } from 'react';
import '../../styles/ui/toolWindow/ToolDockButton.css';

interface ToolDockButtonProps {
  open: boolean;
  icon: ReactNode;
  label: string;
  onClick: () => void;
}

/** A pill in the exam header that opens and closes one floating tool. */
export const ToolDockButton = forwardRef<HTMLButtonElement, ToolDockButtonProps>(function ToolDockButton(
  { open, icon, label, onClick },
  ref,
) {
  return (
    <button ref={ref} type="button" className="tool-dock-button" aria-expanded={open} onClick={onClick}>
      <span className="tool-dock-button-icon" aria-hidden="true">
        {icon}
      </span>
      {label}
    </button>
  );
});

export default ToolDockButton;
