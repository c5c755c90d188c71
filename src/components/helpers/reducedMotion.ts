/** Whether the student's system asks for reduced motion (no smooth scrolling, no movement). */
export function prefersReducedMotion(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}
