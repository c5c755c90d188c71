import { describe, expect, it } from 'vitest';
import { clampLayout, parseLayout } from './toolLayout';

describe('parseLayout', () => {
  it.each([
    ['numbers', '{"x":10,"y":20,"width":300,"height":500}', { x: 10, y: 20, width: 300, height: 500 }],
    [
      'length texts after a resize',
      '{"x":10,"y":20,"width":"320px","height":"480.5px"}',
      { x: 10, y: 20, width: 320, height: 480.5 },
    ],
    ['not JSON', '{x:10', null],
    ['not a record', '42', null],
    ['null', 'null', null],
    ['a missing field', '{"x":10,"y":20,"width":300}', null],
    ['an unreadable field', '{"x":"left","y":20,"width":300,"height":500}', null],
    ['nothing stored', null, null],
  ])('%s', (_name, text, layout) => {
    expect(parseLayout(text)).toEqual(layout);
  });
});

describe('clampLayout', () => {
  const viewport = { width: 1000, height: 700 };
  const minimum = { width: 240, height: 380 };

  it.each([
    ['inside: unchanged', { x: 100, y: 50, width: 300, height: 500 }, { x: 100, y: 50, width: 300, height: 500 }],
    [
      'past the right and bottom: moved back in',
      { x: 900, y: 600, width: 300, height: 500 },
      { x: 700, y: 200, width: 300, height: 500 },
    ],
    ['negative: moved to 0', { x: -50, y: -20, width: 300, height: 500 }, { x: 0, y: 0, width: 300, height: 500 }],
    [
      'larger than the window: shrunk to it, at 0',
      { x: 30, y: 40, width: 1600, height: 900 },
      { x: 0, y: 0, width: 1000, height: 700 },
    ],
    [
      'smaller than the minimum: grown to it',
      { x: 10, y: 10, width: 50, height: 60 },
      { x: 10, y: 10, width: 240, height: 380 },
    ],
  ])('%s', (_name, layout, clamped) => {
    expect(clampLayout(layout, viewport, minimum)).toEqual(clamped);
  });

  it('lets a window smaller than the minimum win over the minimum', () => {
    expect(clampLayout({ x: 0, y: 0, width: 300, height: 500 }, { width: 200, height: 300 }, minimum)).toEqual({
      x: 0,
      y: 0,
      width: 200,
      height: 300,
    });
  });
});
