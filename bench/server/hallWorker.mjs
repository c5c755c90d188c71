// A share of the hall's students in a process of its own (one process alone would be the limit
// before the server is). Told by its parent which students to run and when each starts; sends
// back every figure it gathered, and for the timeline when each sign-in, begin and save was sent
// (ms from the hall's first start; saves with their time).
import { monitorEventLoopDelay } from 'node:perf_hooks';
import { sitPaper } from './hallStudent.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

process.once('message', async (job) => {
  const latency = {};
  const liveDelays = [];
  const errors = {};
  const lag = monitorEventLoopDelay({ resolution: 10 });
  lag.enable();
  const failures = [];
  const timeline = { signIn: [], begin: [], save: [] };
  const onLatency = (kind, ms, sentAt) => {
    (latency[kind] ??= []).push(ms);
    const at = sentAt - job.t0;
    if (kind === 'save') timeline.save.push(at, ms);
    else if (kind in timeline) timeline[kind].push(at);
  };
  await Promise.all(
    job.students.map(async ({ studentId, startAt, violationsAt }) => {
      await sleep(Math.max(0, startAt - Date.now()));
      try {
        const ledger = await sitPaper({
          url: job.url,
          docs: job.docs,
          login: { studentId, password: job.password },
          paper: job.paper,
          saveEveryMs: job.saveEveryMs,
          saves: job.saves,
          violationsAt,
          onLatency,
          onLiveDelay: (ms) => liveDelays.push(ms),
          onError: (kind) => (errors[kind] = (errors[kind] ?? 0) + 1),
        });
        if (!ledger.handIn) failures.push(`${studentId}: no hand-in`);
      } catch (e) {
        failures.push(`${studentId}: ${e.message}`);
      }
    }),
  );
  lag.disable();
  const cpu = process.cpuUsage();
  process.send(
    {
      latency,
      liveDelays,
      errors,
      failures,
      timeline,
      lagP99Ms: lag.percentile(99) / 1e6,
      cpuSecs: (cpu.user + cpu.system) / 1e6,
    },
    () => process.exit(0),
  );
});
