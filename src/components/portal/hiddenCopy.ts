/**
 * The attributes of a layer's copy drawn under a screen's own working one: still drawn, but out of
 * reach of assistive technology and the keyboard, so only the working copy is met.
 */
export function hiddenCopyProps(hidden: boolean | undefined) {
  return hidden ? ({ 'aria-hidden': true, inert: '' } as const) : {};
}
