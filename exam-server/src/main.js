#!/usr/bin/env node
// Starts the reference exam server: `node exam-server/src/main.js` (settings in README.md).
import { loadConfig } from './config.js';
import { openDatabase } from './db.js';
import { seedDemo } from './seed.js';
import { seedHall } from './seedHall.js';
import { seedLongPaper } from './seedPaper.js';
import { createExamServer } from './server.js';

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
    console.log(`exam-server: ${signal}, closing`);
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
