import { useEffect, useRef } from 'react';
import type { Direction } from '../logic/navigation';

const isEditable = (element: Element | null) => {
  if (!element) return false;
  const tag = element.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || (element as HTMLElement).isContentEditable;
};

/** ArrowLeft and ArrowRight as Previous and Next, one-at-a-time mode only, never inside a field. */
export function useArrowKeys(enabled: boolean, navigate: (direction: Direction) => void) {
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;
  useEffect(() => {
    if (!enabled) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
      if (isEditable(document.activeElement)) return;
      event.preventDefault();
      navigateRef.current(event.key === 'ArrowLeft' ? 'prev' : 'next');
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [enabled]);
}
