#!/usr/bin/env node
// Starts the reference exam server: `node exam-server/src/main.js` (settings in README.md).
import { monitorEventLoopDelay } from 'node:perf_hooks';
import v8 from 'node:v8';
import { loadConfig } from './config.js';
import { openDatabase } from './db.js';
import { seedDemo } from './seed.js';
import { seedHall } from './seedHall.js';
import { seedLongPaper } from './seedPaper.js';
import { createExamServer } from './server.js';

// Young-generation collections (several a second under a hall) run on the event loop's thread
// alone. Run in parallel, the event loop waited for V8's helper threads, which a machine busy with
// other work may not run for tens of ms: under the hall bench on the loaded machine the event
// loop sat in those waits 2.8 % of the time, 0.5 % without them.
v8.setFlagsFromString('--no-parallel-scavenge');

async function main() {
  let config;
  try {
    config = loadConfig();
  } catch (e) {
    console.error(`exam-server: ${e.message}`);
    process.exit(2);
  }
  const db = openDatabase(config.dbPath);
  if (config.seed === 'demo' && seedDemo(db)) {
    console.log('exam-server: demo school seeded');
    if (config.paperQuestions > 0) {
      seedLongPaper(db, config.paperQuestions, { sectionSize: config.paperSectionSize });
      console.log(
        `exam-server: objective paper of ${config.paperQuestions} questions in sections of ${config.paperSectionSize}`,
      );
    }
    if (config.hallStudents > 0) {
      seedHall(db, config.hallStudents);
      console.log(`exam-server: a hall of ${config.hallStudents} students`);
    }
  }
  const server = createExamServer({ db, config });
  // How long work waited for the event loop, and the disk syncs: said at the end, for whoever
  // sizes the machine (the hall bench reads them).
  const loopDelay = monitorEventLoopDelay({ resolution: 10 });
  loopDelay.enable();
  const address = await server.listen();
  // The harness waits for this line and reads the port from it.
  console.log(
    `exam-server: listening on http://${address.address}:${address.port} (db ${config.dbPath}${config.adminToken ? ', admin API on' : ''})`,
  );

  if (config.adminToken) {
    console.log(`exam-server: invigilator's console on http://${address.address}:${address.port}/invigilate`);
  }

  let closing = false;
  const shutdown = async (signal) => {
    if (closing) return;
    closing = true;
    const syncs = server.app.durability.stats();
    const ms = (ns) => (ns / 1e6).toFixed(1);
    console.log(
      `exam-server: ${signal}, closing (event loop delay p99 ${ms(loopDelay.percentile(99))} ms, max ${ms(loopDelay.max)} ms; ` +
        `${syncs.syncs} disk syncs for ${syncs.waits} replies, p50/p95/max ${syncs.p50Ms.toFixed(1)}/${syncs.p95Ms.toFixed(1)}/${syncs.maxMs.toFixed(1)} ms)`,
    );
    await server.close();
    db.close();
    process.exit(0);
  };
  process.on('SIGINT', () => shutdown('SIGINT'));
  process.on('SIGTERM', () => shutdown('SIGTERM'));
}

main().catch((e) => {
  console.error('exam-server: failed to start:', e);
  process.exit(1);
});
