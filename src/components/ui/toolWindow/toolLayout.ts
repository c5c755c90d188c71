/** A tool window's place and size in pixels. */
export interface ToolLayout {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Viewport {
  width: number;
  height: number;
}

/** What is stored after a resize: the element's own length texts ("320px") for the size. */
export interface StoredLayout {
  x: number;
  y: number;
  width: number | string;
  height: number | string;
}

/** The number at the start of a stored field ("320px" is 320); null when there is none. */
function readNumber(value: unknown): number | null {
  const number = typeof value === 'number' ? value : typeof value === 'string' ? Number.parseFloat(value) : Number.NaN;
  return Number.isFinite(number) ? number : null;
}

/** A stored layout, or null when the text is not JSON or lacks a readable x, y, width or height. */
export function parseLayout(text: string | null): ToolLayout | null {
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!value || typeof value !== 'object') return null;
  const record = value as Record<string, unknown>;
  const [x, y, width, height] = [record.x, record.y, record.width, record.height].map(readNumber);
  if (x === null || y === null || width === null || height === null) return null;
  return { x, y, width, height };
}

/**
 * Keeps a window inside the viewport: no larger than it (and no smaller than the tool's minimum,
 * unless the viewport itself is smaller), then moved back inside, never to a negative position.
 */
export function clampLayout(layout: ToolLayout, viewport: Viewport, minimum: Viewport): ToolLayout {
  const width = Math.min(Math.max(layout.width, minimum.width), viewport.width);
  const height = Math.min(Math.max(layout.height, minimum.height), viewport.height);
  return {
    x: Math.max(0, Math.min(viewport.width - width, layout.x)),
    y: Math.max(0, Math.min(viewport.height - height, layout.y)),
    width,
    height,
  };
}

export const sameLayout = (a: ToolLayout, b: ToolLayout) =>
  a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
