// The objective papers the answer benches sit, in Chromium and in the real window alike: a
// number of generated questions and the size of their sections, and the reference exam server
// holding such a paper (the demo seed, its objective paper replaced, no briefing wait, answers
// not moving on by themselves).
//   BENCH_PAPER_SHAPES=50,2000,2000/500 (questions, or questions/section size; 50 by default)
import path from 'node:path';
import { loadConfig } from '../exam-server/src/config.js';
import { openDatabase } from '../exam-server/src/db.js';
import { DEMO, seedDemo } from '../exam-server/src/seed.js';
import { SECTION_SIZE, seedLongPaper } from '../exam-server/src/seedPaper.js';
import { createExamServer } from '../exam-server/src/server.js';

/** The shapes asked for in BENCH_PAPER_SHAPES: { count, sectionSize, label }. */
export function paperShapes(text = process.env.BENCH_PAPER_SHAPES ?? '50,2000,2000/500') {
  return text.split(',').map((item) => {
    const [count, sectionSize = SECTION_SIZE] = item.trim().split('/').map(Number);
    if (!Number.isInteger(count) || !Number.isInteger(sectionSize) || count < 1 || sectionSize < 1)
      throw new Error(`a paper shape is a question count, or count/section size (got "${item}")`);
    return { count, sectionSize, label: shapeLabel(count, sectionSize) };
  });
}

function shapeLabel(count, sectionSize) {
  const n = count.toLocaleString('en');
  return count <= sectionSize || sectionSize === SECTION_SIZE
    ? `${n} questions`
    : `${n} questions, sections of ${sectionSize.toLocaleString('en')}`;
}

/**
 * The reference exam server on loopback with the demo school and its objective paper in the
 * given shape, its database in `dir`. `port` 0 takes a free one. Resolves with { url, close }.
 */
export async function startPaperServer({ count, sectionSize }, dir, port = 0) {
  const dbPath = path.join(dir, `exam-${count}-${sectionSize}.sqlite`);
  const db = openDatabase(dbPath);
  seedDemo(db);
  seedLongPaper(db, count, { sectionSize });
  // No briefing wait: the benches time the set-up, not the rule.
  const exam = db.prepare('SELECT settings_json FROM exams WHERE id = ?').get(DEMO.exams.internal.id);
  const settings = JSON.parse(exam.settings_json);
  settings.timing = { ...settings.timing, minBriefingWaitSecs: 0 };
  db.prepare('UPDATE exams SET settings_json = ? WHERE id = ?').run(JSON.stringify(settings), DEMO.exams.internal.id);
  // An answer stays on its question (the benches go on with Next): no moving on by itself.
  db.prepare('UPDATE students SET prefs_json = ?').run(JSON.stringify({ autoAdvance: false }));
  const config = loadConfig({ EXAM_SERVER_DB: dbPath, EXAM_SERVER_ALLOWED_ORIGINS: 'http://127.0.0.1:*' });
  const server = createExamServer({ db, config, log: () => undefined });
  const address = await server.listen(port, '127.0.0.1');
  return {
    url: `http://127.0.0.1:${address.port}`,
    async close() {
      await server.close();
      db.close();
    },
  };
}
