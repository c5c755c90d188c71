// A small W3C WebDriver client for WebKitWebDriver: enough to start our executable, run
// scripts in its page and close it.

/** The key of an element reference in W3C WebDriver replies. */
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export interface Session {
  id: string;
  capabilities: Record<string, unknown>;
}

export class WebDriver {
  constructor(private readonly base: string) {}

  private async call<T>(method: string, path: string, body?: unknown, timeoutMs?: number): Promise<T> {
    const response = await fetch(this.base + path, {
      method,
      headers: body === undefined ? undefined : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: timeoutMs === undefined ? undefined : AbortSignal.timeout(timeoutMs),
    });
    const text = await response.text();
    const parsed = text ? (JSON.parse(text) as { value: unknown }) : { value: null };
    if (!response.ok) {
      const v = parsed.value as { error?: string; message?: string } | null;
      throw new Error(`${method} ${path}: ${v?.error ?? response.status} ${v?.message ?? ''}`.trim());
    }
    return parsed.value as T;
  }

  async start(binary: string, args: string[]): Promise<Session> {
    const value = await this.call<{ sessionId: string; capabilities: Record<string, unknown> }>('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    return { id: value.sessionId, capabilities: value.capabilities };
  }

  /** A session on the browser already running at the driver's --target address. */
  async attach(): Promise<Session> {
    const value = await this.call<{ sessionId: string; capabilities: Record<string, unknown> }>('POST', '/session', {
      capabilities: { alwaysMatch: {} },
    });
    return { id: value.sessionId, capabilities: value.capabilities };
  }

  title(s: Session) {
    return this.call<string>('GET', `/session/${s.id}/title`);
  }

  url(s: Session) {
    return this.call<string>('GET', `/session/${s.id}/url`);
  }

  navigate(s: Session, url: string) {
    return this.call<null>('POST', `/session/${s.id}/url`, { url });
  }

  run<T>(s: Session, script: string, ...args: unknown[]) {
    return this.call<T>('POST', `/session/${s.id}/execute/sync`, { script, args });
  }

  /** Runs a script whose last argument is the callback to call with the result. */
  runAsync<T>(s: Session, script: string, ...args: unknown[]) {
    return this.call<T>('POST', `/session/${s.id}/execute/async`, { script, args });
  }

  /** The first element matching a CSS selector, as the driver's reference. */
  async find(s: Session, selector: string): Promise<string> {
    const found = await this.call<Record<string, string>>('POST', `/session/${s.id}/element`, {
      using: 'css selector',
      value: selector,
    });
    return found[ELEMENT];
  }

  /** A real click (a user gesture for the engine) on the first element matching the selector. */
  async click(s: Session, selector: string) {
    await this.call<null>('POST', `/session/${s.id}/element/${await this.find(s, selector)}/click`, {});
  }

  /** Real key presses typing `text` into the first element matching the selector. */
  async type(s: Session, selector: string, text: string) {
    await this.call<null>('POST', `/session/${s.id}/element/${await this.find(s, selector)}/value`, { text });
  }

  closeWindow(s: Session) {
    return this.call<unknown>('DELETE', `/session/${s.id}/window`);
  }

  /** Ends the session; a browser that has gone away (a restart) may never answer, hence the limit. */
  async end(s: Session, timeoutMs = 15_000) {
    await this.call<null>('DELETE', `/session/${s.id}`, undefined, timeoutMs).catch(() => undefined);
  }

  /** Polls a page script until it returns a truthy value. */
  async until<T>(s: Session, script: string, timeoutMs = 15_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown;
    for (;;) {
      try {
        const value = await this.run<T>(s, script);
        if (value) return value;
        last = value;
      } catch (error) {
        last = error;
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${script}: ${String(last)}`);
      await new Promise((r) => setTimeout(r, 200));
    }
  }
}
