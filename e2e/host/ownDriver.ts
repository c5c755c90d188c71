// A WebKitWebDriver of a test's own, in a process group of its own: the driver, the host it
// starts and the engine's processes under it are the group, so one kill -9 of the group takes
// the whole application down at once, as a power cut does. Local storage lives in `home`.
import { execFileSync, spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';

export interface OwnDriver {
  url: string;
  /** The process group: the driver and everything it started. */
  group: number;
  /** kill -9 of the whole group; resolves once none of its processes is left running. */
  killGroup(): Promise<void>;
}

const freePort = () =>
  new Promise<number>((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as net.AddressInfo;
      server.close(() => resolve(port));
    });
  });

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** The ids of the group's processes that still run (zombies, already dead, are not counted). */
export function groupProcesses(group: number): number[] {
  const rows = execFileSync('ps', ['-eo', 'pid=,pgid=,stat=']).toString().trim().split('\n');
  return rows
    .map((row) => row.trim().split(/\s+/))
    .filter(([, pgid, stat]) => Number(pgid) === group && !stat.startsWith('Z'))
    .map(([pid]) => Number(pid));
}

export async function startOwnDriver(home: string): Promise<OwnDriver> {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], {
    detached: true, // a new process group, led by the driver
    stdio: 'ignore',
    env: { ...process.env, XDG_DATA_HOME: path.join(home, 'data'), XDG_CACHE_HOME: path.join(home, 'cache') },
  });
  const group = child.pid!;
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    if (await fetch(`${url}/status`).then((r) => r.ok, () => false)) break;
    if (i > 100) throw new Error('WebKitWebDriver did not start');
    await sleep(100);
  }
  return {
    url,
    group,
    async killGroup() {
      process.kill(-group, 'SIGKILL');
      for (let i = 0; groupProcesses(group).length > 0; i++) {
        if (i > 100) throw new Error(`processes of group ${group} still run: ${groupProcesses(group).join(' ')}`);
        await sleep(50);
      }
    },
  };
}
