// A student at the real host window: the journey kit's Student over WebKitWebDriver's W3C
// commands. Clicks and keys go through the driver's element commands and input actions, so the
// engine sees them as a person's (a user gesture, focus moves, key events).
import { asTarget, FIND_TARGET, FIND_WITHIN_MS, type Key, type Student, type Target } from '../harness/student';

/** The key of an element reference in W3C WebDriver replies. */
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/** The W3C key codes of the keys steps press. */
const KEYS: Record<Key, string> = {
  Enter: '\uE007',
  Escape: '\uE00C',
  Tab: '\uE004',
  Space: ' ',
  ArrowRight: '\uE014',
  ArrowLeft: '\uE012',
  Backspace: '\uE003',
};

export function windowStudent(driverUrl: string, sessionId: string): Student {
  const base = `${driverUrl}/session/${sessionId}`;
  async function call<T>(method: string, path: string, body?: unknown): Promise<T> {
    const response = await fetch(base + path, {
      method,
      headers: body === undefined ? undefined : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    const parsed = text ? (JSON.parse(text) as { value: unknown }) : { value: null };
    if (!response.ok) {
      const v = parsed.value as { error?: string; message?: string } | null;
      throw new Error(`${method} ${path}: ${v?.error ?? response.status} ${v?.message ?? ''}`.trim());
    }
    return parsed.value as T;
  }
  const run = <T>(script: string, ...args: unknown[]) => call<T>('POST', '/execute/sync', { script, args });
  /** The target's element reference, waiting up to FIND_WITHIN_MS for it to come. */
  async function element(target: Target | string): Promise<string> {
    const { css, text } = asTarget(target);
    const deadline = Date.now() + FIND_WITHIN_MS;
    for (;;) {
      const found = await run<Record<string, string> | null>(FIND_TARGET, css, text ?? null);
      if (found) return found[ELEMENT];
      if (Date.now() > deadline) throw new Error(`no element ${css}${text === undefined ? '' : ` reading "${text}"`}`);
      await new Promise((r) => setTimeout(r, 150));
    }
  }
  /** Key presses as one input action sequence, to whatever has the focus. */
  async function keyActions(text: string) {
    const actions = [...text].flatMap((value) => [
      { type: 'keyDown', value },
      { type: 'keyUp', value },
    ]);
    await call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await call('DELETE', '/actions');
  }

  return {
    browser: 'window',
    run,
    async click(target) {
      // Something drawn over the target (a notice that goes by itself) makes a person wait.
      const deadline = Date.now() + FIND_WITHIN_MS;
      for (;;) {
        const id = await element(target);
        try {
          await call('POST', `/element/${id}/click`, {});
          return;
        } catch (error) {
          if (!/intercepted/.test(String(error)) || Date.now() > deadline) {
            const over = await run<string>(
              `const r = arguments[0].getBoundingClientRect();
               const e = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
               return e ? e.outerHTML.slice(0, 200) : 'nothing';`,
              { [ELEMENT]: id },
            ).catch(() => '?');
            throw new Error(`${String(error)}; over it: ${over}`, { cause: error });
          }
          await new Promise((r) => setTimeout(r, 300));
        }
      }
    },
    async type(target, text) {
      await call('POST', `/element/${await element(target)}/value`, { text });
    },
    keys: keyActions,
    press: (key) => keyActions(KEYS[key]),
    async choose(select, value) {
      // A click on the option picks it, as WebKitWebDriver does for a person's choice.
      await call('POST', `/element/${await element(`${select} option[value="${value}"]`)}/click`, {});
    },
    async reload() {
      await call('POST', '/refresh', {});
    },
  };
}
