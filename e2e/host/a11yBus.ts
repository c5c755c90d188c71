// What a screen reader is told by the real window: the accessibility bus of the session's D-Bus
// (the window tests' lane starts one for its X session, scripts/xsession.sh; without one, a bus of
// the test's own), which every window of that session joins, and the window's tree read over
// AT-SPI by a small pyatspi script (a11yTree.py). The window and the reader must meet on one
// accessibility bus: the bus's launcher keeps its socket at a path named after the X display, so
// a second launcher on the same display would take the first one's place under the windows.
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export interface A11yNode {
  role: string;
  name: string;
  states: string[];
  live?: string;
  'container-live'?: string;
  level?: string;
  'xml-roles'?: string;
  /** What the object says of itself besides its name (aria-describedby's text, say). */
  description?: string;
  /** The object's own text, where it has some (a paragraph's words, say). */
  text?: string;
  children?: A11yNode[];
}

export interface A11yBus {
  /** The tree of the application named `app` (the host's program name), whole. */
  tree(app?: string): Promise<A11yNode[]>;
  stop(): Promise<void>;
}

/**
 * Makes sure the session has a D-Bus (its own when this process was given none, pointing this
 * process's environment, which the test's own driver and the host under it inherit, at it) and an
 * accessibility bus on it, started through the session bus as a window would start it.
 */
export async function startA11yBus(): Promise<A11yBus> {
  let ownBus: number | undefined;
  if (!process.env.DBUS_SESSION_BUS_ADDRESS) {
    const { stdout } = await run('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1']);
    const [address, pid] = stdout.trim().split('\n');
    process.env.DBUS_SESSION_BUS_ADDRESS = address;
    ownBus = Number(pid);
  }
  delete process.env.NO_AT_BRIDGE;
  // Answered once the launcher runs and its bus listens (the call starts it if none runs yet).
  await run('gdbus', ['call', '--session', '--dest', 'org.a11y.Bus', '--object-path', '/org/a11y/bus', '--method', 'org.a11y.Bus.GetAddress'], {
    env: process.env,
    timeout: 30_000,
  });
  return {
    async tree(app = 'zama-cbt') {
      const script = path.join(__dirname, 'a11yTree.py');
      const { stdout: json } = await run('/usr/bin/python3', [script, app], {
        env: process.env,
        maxBuffer: 64 * 1024 * 1024,
        timeout: 60_000,
      });
      return JSON.parse(json) as A11yNode[];
    },
    async stop() {
      if (ownBus === undefined) return; // the session's bus: it stops with the session
      try {
        process.kill(ownBus); // the accessibility bus's launcher, started by it, ends with it
      } catch {
        // gone already
      }
      delete process.env.DBUS_SESSION_BUS_ADDRESS;
    },
  };
}

/** Every node of a tree, depth first. */
export function* walk(nodes: A11yNode[]): Generator<A11yNode> {
  for (const n of nodes) {
    yield n;
    if (n.children) yield* walk(n.children);
  }
}

/** The web page's part of the tree (under the "document web" object). */
export function pageOf(tree: A11yNode[]): A11yNode {
  const doc = [...walk(tree)].find((n) => n.role === 'document web');
  if (!doc) throw new Error('the window shows no web document in its accessibility tree');
  return doc;
}

/** Roles a student acts on: each needs a name a student understands. */
export const CONTROL_ROLES = new Set([
  'push button',
  'toggle button',
  'check box',
  'radio button',
  'entry',
  'password text',
  'combo box',
  'link',
  'menu item',
  'spin button',
  'slider',
  'switch',
  'page tab',
]);

/** The controls of a page with no name, described by role and position, for the failure message. */
export function unnamedControls(page: A11yNode): string[] {
  return [...walk([page])]
    .filter((n) => CONTROL_ROLES.has(n.role) && n.name.trim() === '' && n.states.includes('showing'))
    .map((n) => `${n.role} (${n.states.join(' ')})`);
}
