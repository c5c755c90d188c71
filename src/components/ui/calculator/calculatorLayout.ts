import type { ToolLayout, Viewport } from '../toolWindow/toolLayout';

/** Below this the keys no longer fit. */
export const CALCULATOR_MINIMUM: Viewport = { width: 240, height: 380 };

/** Near the bottom right corner, clear of the edges. */
export const calculatorDefaultLayout = (viewport: Viewport): ToolLayout => ({
  x: viewport.width - 410,
  y: viewport.height - 520,
  width: 300,
  height: 500,
});
