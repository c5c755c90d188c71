// Other programs on the test's X screen, and the window manager's view of ours, through xdotool:
// another client's window taking the keyboard, Alt+Tab, minimising, keys typed as a student
// types them (XTEST, so they reach whichever window holds the keyboard, like real ones).
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8', timeout: 10_000 }).trim();
}

/** The ids of the windows whose title is exactly `title` (a minimised one included). */
export function windowsTitled(title: string): string[] {
  try {
    const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    return xdotool('search', '--name', `^${escaped}$`).split('\n').filter(Boolean);
  } catch {
    return []; // xdotool search answers 1 when nothing matches
  }
}

/** The window that holds the keyboard, as the window manager says (_NET_ACTIVE_WINDOW). */
export function activeWindow(): string | null {
  try {
    return xdotool('getactivewindow') || null;
  } catch {
    return null;
  }
}

/** Polls until `check` holds. */
export async function waitFor(what: string, check: () => boolean, timeoutMs = 10_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

/** The host's one window ("ZAMA CBT"), once it is mapped. */
export async function hostWindow(timeoutMs = 15_000): Promise<string> {
  await waitFor('the ZAMA CBT window', () => windowsTitled('ZAMA CBT').length > 0, timeoutMs);
  return windowsTitled('ZAMA CBT')[0];
}

/** Asks the window manager to give `id` the keyboard, and waits until it has. */
export async function activate(id: string): Promise<void> {
  xdotool('windowactivate', id);
  await waitFor(`window ${id} to be active`, () => activeWindow() === id);
}

export function minimise(id: string): void {
  xdotool('windowminimize', id);
}

/** Keys as a keyboard types them, to whichever window holds the keyboard ("alt+Tab", "ctrl+r"). */
export function pressKeys(...keys: string[]): void {
  xdotool('key', '--clearmodifiers', ...keys);
}

export interface OtherWindow {
  id: string;
  close(): Promise<void>;
}

/**
 * Another program's window opens over the exam (an xlogo of the given title) and, as the window
 * manager gives a new window the keyboard, takes it. Resolves once it holds the keyboard.
 */
export async function openOtherWindow(title = 'another program'): Promise<OtherWindow> {
  const child: ChildProcess = spawn('xlogo', ['-title', title, '-geometry', '300x200+50+50'], { stdio: 'ignore' });
  await waitFor(`the window "${title}"`, () => windowsTitled(title).length > 0);
  const id = windowsTitled(title)[0];
  await waitFor(`"${title}" to take the keyboard`, () => activeWindow() === id);
  return {
    id,
    close: () =>
      new Promise<void>((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) return resolve();
        child.once('exit', () => resolve());
        child.kill();
      }),
  };
}
