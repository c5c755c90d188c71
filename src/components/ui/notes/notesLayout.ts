import type { ToolLayout, Viewport } from '../toolWindow/toolLayout';

/** Below this the editor's toolbar and a few lines no longer fit. */
export const NOTES_MINIMUM: Viewport = { width: 280, height: 240 };

export const notesDefaultLayout = (viewport: Viewport): ToolLayout => ({
  x: viewport.width - 500,
  y: viewport.height - 500,
  width: 400,
  height: 500,
});
