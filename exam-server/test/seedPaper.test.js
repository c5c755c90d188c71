import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { openDatabase } from '../src/db.js';
import { DEMO, seedDemo } from '../src/seed.js';
import { seedLongPaper } from '../src/seedPaper.js';
import { loadConfig } from '../src/config.js';

describe('the long objective paper seed', () => {
  let dir;
  afterEach(() => dir && fs.rmSync(dir, { recursive: true, force: true }));

  it.each([
    { count: 2000, sectionSize: undefined, shares: [667, 667, 666], sections: [14, 14, 14], label: '50 (by default)' },
    { count: 2, sectionSize: undefined, shares: [1, 1, 0], sections: [1, 1, 0], label: '50 (by default)' },
    { count: 2000, sectionSize: 700, shares: [667, 667, 666], sections: [1, 1, 1], label: '700' },
    { count: 2000, sectionSize: 300, shares: [667, 667, 666], sections: [3, 3, 3], label: '300' },
  ])(
    'shares $count questions among the objective papers, in sections of at most $label',
    ({ count, sectionSize, shares, sections }) => {
      dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seed-paper-'));
      const db = openDatabase(path.join(dir, 'exam.sqlite'));
      seedDemo(db);
      seedLongPaper(db, count, sectionSize === undefined ? undefined : { sectionSize });
      const papers = db
        .prepare('SELECT id, sections_json FROM papers WHERE exam_type_id = ? ORDER BY position')
        .all(DEMO.exams.internal.types.objective)
        .map((row) => ({ id: row.id, sections: JSON.parse(row.sections_json) }));
      db.close();
      expect(papers.map((p) => p.sections.flatMap((s) => s.questions).length)).toEqual(shares);
      const questions = papers.flatMap((p) => p.sections.flatMap((s) => s.questions));
      expect(new Set(questions.map((q) => q.id)).size).toBe(count);
      expect(papers.map((p) => p.sections.length)).toEqual(sections);
      const longest = Math.max(...papers.flatMap((p) => p.sections.map((s) => s.questions.length)));
      expect(longest).toBe(Math.min(sectionSize ?? 50, shares[0]));
      expect(questions.every((q) => q.questionType === 'MCQ' && q.options.includes(q.answer))).toBe(true);
    },
  );

  it('refuses a section size that is not a whole number above zero', () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seed-paper-'));
    const db = openDatabase(path.join(dir, 'exam.sqlite'));
    seedDemo(db);
    for (const sectionSize of [0, 2.5, Number.NaN])
      expect(() => seedLongPaper(db, 10, { sectionSize })).toThrow(/section/);
    db.close();
  });

  it('is chosen by EXAM_SERVER_PAPER_QUESTIONS, a whole number', () => {
    expect(loadConfig({ EXAM_SERVER_PAPER_QUESTIONS: '2000' }).paperQuestions).toBe(2000);
    expect(loadConfig({}).paperQuestions).toBe(0);
    expect(() => loadConfig({ EXAM_SERVER_PAPER_QUESTIONS: 'many' })).toThrow(/EXAM_SERVER_PAPER_QUESTIONS/);
  });
});
