import { useCallback, useRef, useState } from 'react';

/**
 * A dock button's state: whether its window is open, and whether its code has been asked for
 * (the window is fetched on the first opening, then stays mounted so it can animate closing).
 */
export function useToolDock() {
  const [open, setOpen] = useState(false);
  const [wanted, setWanted] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const toggle = useCallback(() => {
    setWanted(true);
    setOpen((was) => !was);
  }, []);
  // Closed from inside the window (its close button or Escape): the focus goes back to the dock.
  const closeFromWindow = useCallback(() => {
    setOpen(false);
    button.current?.focus();
  }, []);
  return { open, wanted, button, toggle, closeFromWindow };
}
