// What a journey step may do to the page, whichever browser shows it: Chromium through
// playwright-core here, the real host window through WebKitWebDriver (e2e/host/windowStudent.ts).
// Steps (steps.ts) are written once against this and read the same in both.
import type { ElementHandle, Page } from 'playwright-core';

/** A key a step may press, by the name both drivers know it under. */
export type Key = 'Enter' | 'Escape' | 'Tab' | 'Space' | 'ArrowRight' | 'ArrowLeft' | 'Backspace';

/** Which element a step means: the first match of `css`, and when `text` is given, the first
 *  whose trimmed text (or aria-label, for a button drawn as an icon) is exactly `text`. */
export interface Target {
  css: string;
  text?: string;
}

export interface Student {
  /** "chromium" or "window": for the rare step that must know (never to skip a check). */
  readonly browser: 'chromium' | 'window';
  /** Runs a function body in the page (`arguments` holds `args`) and returns what it returns. */
  run<T>(body: string, ...args: unknown[]): Promise<T>;
  /** A real click (the engine's own pointer events) on the target. */
  click(target: Target | string): Promise<void>;
  /** Real key presses typing `text` into the target (focused first). */
  type(target: Target | string, text: string): Promise<void>;
  /** Real key presses typing `text` into whatever has the focus. */
  keys(text: string): Promise<void>;
  press(key: Key): Promise<void>;
  /** Picks the option of value `value` in the drop-down `select` as a person does. */
  choose(select: string, value: string): Promise<void>;
  /** Loads the current address again, as a reload does. */
  reload(): Promise<void>;
}

/** The page script that finds a target: used by both drivers, so both mean the same element. */
export const FIND_TARGET = `
  const [css, text] = arguments;
  const label = (e) => (e.getAttribute('aria-label') || e.textContent || '').trim();
  return [...document.querySelectorAll(css)].find((e) => text == null || label(e) === text) || null;`;

/** How long a step's target may take to come before the step fails, as a person would wait. */
export const FIND_WITHIN_MS = 10_000;

export const asTarget = (target: Target | string): Target => (typeof target === 'string' ? { css: target } : target);

const PLAYWRIGHT_KEYS: Record<Key, string> = {
  Enter: 'Enter',
  Escape: 'Escape',
  Tab: 'Tab',
  Space: 'Space',
  ArrowRight: 'ArrowRight',
  ArrowLeft: 'ArrowLeft',
  Backspace: 'Backspace',
};

/** A student at a Chromium page of playwright-core. */
export function chromiumStudent(page: Page): Student {
  const element = async (target: Target | string) => {
    const { css, text } = asTarget(target);
    const deadline = Date.now() + FIND_WITHIN_MS;
    for (;;) {
      const handle = await page.evaluateHandle(
        `(function () { ${FIND_TARGET} }).apply(null, ${JSON.stringify([css, text ?? null])})`,
      );
      const found = handle.asElement();
      if (found) return found as ElementHandle<HTMLElement>;
      await handle.dispose();
      if (Date.now() > deadline) throw new Error(`no element ${css}${text === undefined ? '' : ` reading "${text}"`}`);
      await new Promise((r) => setTimeout(r, 150));
    }
  };
  return {
    browser: 'chromium',
    // The body runs through the debugging protocol, never through the page's eval.
    run: <T>(body: string, ...args: unknown[]) =>
      page.evaluate(`(function () { ${body} }).apply(null, ${JSON.stringify(args)})`) as Promise<T>,
    async click(target) {
      await (await element(target)).click();
    },
    async type(target, text) {
      await (await element(target)).click();
      await page.keyboard.type(text);
    },
    keys: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(PLAYWRIGHT_KEYS[key]),
    async choose(select, value) {
      await (await element(select)).selectOption(value);
    },
    async reload() {
      await page.reload();
    },
  };
}
