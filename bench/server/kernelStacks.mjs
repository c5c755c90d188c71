// Where a process's threads wait in the kernel, sampled from outside every few ms until the
// process ends: each thread's state and kernel stack (/proc/<pid>/task/<tid>/stack, readable by
// root), counted by thread (MAIN for the event loop's) and stack. Idle waits (epoll, and a helper
// thread's futex) are left out; so is a thread on a CPU, counted as "R". With the hall bench:
//   node bench/server/kernelStacks.mjs <server pid> out.json   (prints the commonest at the end)
import fs from 'node:fs';

const [pid, out] = process.argv.slice(2);
const EVERY_MS = 2;
const counts = new Map();
let rounds = 0;

const frames = (text) =>
  text
    .split('\n')
    .filter(Boolean)
    .map((line) => line.replace(/^\[<\w+>\] /, '').replace(/\+0x.*$/, ''));

function sample() {
  let tids;
  try {
    tids = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return false;
  }
  rounds += 1;
  for (const tid of tids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
      const name = tid === pid ? 'MAIN' : stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const state = stat[stat.lastIndexOf(')') + 2];
      let key = `${name} R`;
      if (state !== 'R') {
        const stack = frames(fs.readFileSync(`/proc/${pid}/task/${tid}/stack`, 'utf8'));
        const text = stack.join(' < ');
        if (/ep_poll|do_epoll_wait/.test(text) || (tid !== pid && /futex_wait/.test(text))) continue;
        key = `${name} ${state} ${stack.slice(0, 12).join(' < ')}`;
      }
      counts.set(key, (counts.get(key) ?? 0) + 1);
    } catch {
      /* the thread ended */
    }
  }
  return true;
}

const timer = setInterval(() => {
  if (sample()) return;
  clearInterval(timer);
  const sorted = [...counts].sort((a, b) => b[1] - a[1]);
  fs.writeFileSync(out, JSON.stringify({ rounds, counts: sorted }));
  console.log(`${rounds} rounds; share of rounds in each state (MAIN is the event loop's thread):`);
  for (const [key, n] of sorted.slice(0, 25)) console.log(`  ${((100 * n) / rounds).toFixed(2)}% ${key}`);
}, EVERY_MS);
