import { useCallback, useEffect, useRef, useState } from 'react';
import { readToolValue, writeToolValue } from './toolStorage';
import { clampLayout, parseLayout, sameLayout, type StoredLayout, type ToolLayout, type Viewport } from './toolLayout';

export interface ToolLayoutRules {
  /** Local-storage key of the layout (JSON). */
  key: string;
  /** The layout when none is stored, for the current viewport. */
  fallback: (viewport: Viewport) => ToolLayout;
  minimum: Viewport;
}

const viewport = (): Viewport => ({ width: window.innerWidth, height: window.innerHeight });

const store = (key: string, layout: StoredLayout) => writeToolValue(key, JSON.stringify(layout));

/**
 * A tool window's layout, from the moment its dock is shown (open or not): read from storage,
 * clamped into the browser window and written back; clamped again on every resize of the
 * browser window; stored when a drag or a resize of the tool window ends.
 */
export function useToolLayout({ key, fallback, minimum }: ToolLayoutRules) {
  const rules = useRef({ key, fallback, minimum });
  const [layout, setLayout] = useState<ToolLayout>(() => {
    const size = viewport();
    return clampLayout(parseLayout(readToolValue(key)) ?? fallback(size), size, minimum);
  });
  const latest = useRef(layout);
  latest.current = layout;

  useEffect(() => {
    store(rules.current.key, latest.current);
    const onResize = () => {
      const clamped = clampLayout(latest.current, viewport(), rules.current.minimum);
      if (sameLayout(clamped, latest.current)) return;
      latest.current = clamped;
      setLayout(clamped);
      store(rules.current.key, clamped);
    };
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  const moved = useCallback((x: number, y: number) => {
    const next = { ...latest.current, x, y };
    latest.current = next;
    setLayout(next);
    store(rules.current.key, next);
  }, []);

  const resized = useCallback((width: string, height: string, x: number, y: number) => {
    const next = {
      x,
      y,
      width: Number.parseFloat(width) || latest.current.width,
      height: Number.parseFloat(height) || latest.current.height,
    };
    latest.current = next;
    setLayout(next);
    store(rules.current.key, { x, y, width, height });
  }, []);

  return { layout, moved, resized };
}

export type ToolLayoutHandle = ReturnType<typeof useToolLayout>;
