// A private X screen for the window benches, and the frame watcher's grab of it: Xvfb on a free
// display number, and a hash of the whole screen's picture as the X server holds it (xwd).
import { spawn, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Whether display `n` is held by a running X server (a lock left by a killed one is not). */
function displayTaken(n) {
  let pid;
  try {
    pid = Number(fs.readFileSync(`/tmp/.X${n}-lock`, 'utf8').trim());
  } catch {
    return false;
  }
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
}

/**
 * A session bus for the screen's windows: its address and its process. A window started without
 * one has GLib autolaunch a bus, with an accessibility bus under it, left running after the window.
 */
async function startSessionBus(display) {
  // What the bus starts (the accessibility bus's launcher) is on the screen's display.
  const child = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
    env: { ...process.env, DISPLAY: display },
  });
  const address = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolve(out.split('\n')[0]);
    });
    child.once('exit', () => reject(new Error('dbus-daemon did not start')));
  });
  return { child, address };
}

/**
 * A free X display number, with Xvfb running on it (it clears a stale lock itself), and a session
 * bus for its windows (`bus`: give its address to every window as DBUS_SESSION_BUS_ADDRESS).
 */
export async function startXvfb(screen) {
  for (let n = 90; n < 140; n += 1) {
    if (displayTaken(n)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', screen, '-nolisten', 'tcp'], { stdio: 'ignore' });
    await sleep(700);
    if (child.exitCode !== null) continue;
    try {
      const bus = await startSessionBus(`:${n}`);
      return { display: `:${n}`, child, bus: bus.address, busChild: bus.child };
    } catch (error) {
      child.kill('SIGTERM');
      throw error;
    }
  }
  throw new Error('no free X display for Xvfb');
}

/** Stops an Xvfb of startXvfb, and its session bus (and with it what the bus started). */
export async function stopXvfb(xvfb) {
  xvfb.busChild.kill('SIGTERM');
  // Asked to stop, Xvfb removes its lock; killed outright it would leave the lock behind.
  const stopped = new Promise((resolve) => xvfb.child.once('exit', resolve));
  xvfb.child.kill('SIGTERM');
  await Promise.race([stopped, sleep(2000)]);
  if (xvfb.child.exitCode === null && xvfb.child.signalCode === null) xvfb.child.kill('SIGKILL');
}

/** A hash of the whole screen's picture. */
export function grab(display) {
  const out = spawnSync('xwd', ['-root', '-silent', '-display', display], { maxBuffer: 64 << 20 });
  if (out.status !== 0) throw new Error(`xwd failed: ${out.stderr}`);
  return crypto.createHash('sha1').update(out.stdout).digest('hex');
}
