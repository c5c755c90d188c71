import { forwardRef } from 'react';
import { useNavigate } from 'react-router-dom';
import { ArrowLeft } from 'lucide-react';

interface BackButtonProps {
  label: string;
  to: string;
  /** Handed to the screen it leads to (the list uses it to focus the paper just left). */
  state?: unknown;
}

/** The way back at the top of the results history. */
export const BackButton = forwardRef<HTMLButtonElement, BackButtonProps>(function BackButton(
  { label, to, state },
  ref,
) {
  const navigate = useNavigate();
  return (
    <button ref={ref} type="button" className="my-results-back" onClick={() => navigate(to, { state })}>
      <ArrowLeft aria-hidden="true" size={18} />
      {label}
    </button>
  );
});

export default BackButton;
