import type { MouseEventHandler, ReactNode } from 'react';
import '../styles/ui/Button.css';

export interface ButtonProps {
  className?: string;
  onClick?: MouseEventHandler<HTMLButtonElement>;
  type?: 'button' | 'submit' | 'reset';
  disabled?: boolean;
  children?: ReactNode;
}

export function Button({ className, onClick, type = 'button', disabled, children }: ButtonProps) {
  return (
    <button type={type} className={className ? `btn ${className}` : 'btn'} onClick={onClick} disabled={disabled}>
      {children}
    </button>
  );
}

export default Button;
