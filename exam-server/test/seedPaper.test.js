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

  // Count, section size (none: the default), questions of each paper, section sizes of each.
  it.each([
    [
      2000,
      undefined,
      [667, 667, 666],
      [
        [...Array(13).fill(50), 17],
        [...Array(13).fill(50), 17],
        [...Array(13).fill(50), 16],
      ],
    ],
    [2, undefined, [1, 1, 0], [[1], [1], []]],
    [
      2000,
      500,
      [667, 667, 666],
      [
        [500, 167],
        [500, 167],
        [500, 166],
      ],
    ],
    [30, 10, [10, 10, 10], [[10], [10], [10]]],
  ])(
    'shares %i questions among the objective papers, in sections of %s (none: 50)',
    (count, size, shares, sections) => {
      dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seed-paper-'));
      const db = openDatabase(path.join(dir, 'exam.sqlite'));
      seedDemo(db);
      seedLongPaper(db, count, size);
      const papers = db
        .prepare('SELECT id, sections_json FROM papers WHERE exam_type_id = ? ORDER BY position')
        .all(DEMO.exams.internal.types.objective)
        .map((row) => ({ id: row.id, sections: JSON.parse(row.sections_json) }));
      db.close();
      expect(papers.map((p) => p.sections.flatMap((s) => s.questions).length)).toEqual(shares);
      expect(papers.map((p) => p.sections.map((s) => s.questions.length))).toEqual(sections);
      const questions = papers.flatMap((p) => p.sections.flatMap((s) => s.questions));
      expect(new Set(questions.map((q) => q.id)).size).toBe(count);
      expect(new Set(papers.flatMap((p) => p.sections.map((s) => s.id))).size).toBe(sections.flat().length);
      expect(questions.every((q) => q.questionType === 'MCQ' && q.options.includes(q.answer))).toBe(true);
      expect(questions.filter((q) => new Set(q.options).size !== q.options.length)).toEqual([]);
    },
  );

  it('is chosen by EXAM_SERVER_PAPER_QUESTIONS and EXAM_SERVER_PAPER_SECTION_SIZE, whole numbers', () => {
    expect(loadConfig({ EXAM_SERVER_PAPER_QUESTIONS: '2000' }).paperQuestions).toBe(2000);
    expect(loadConfig({}).paperQuestions).toBe(0);
    expect(() => loadConfig({ EXAM_SERVER_PAPER_QUESTIONS: 'many' })).toThrow(/EXAM_SERVER_PAPER_QUESTIONS/);
    expect(loadConfig({ EXAM_SERVER_PAPER_SECTION_SIZE: '500' }).paperSectionSize).toBe(500);
    expect(loadConfig({}).paperSectionSize).toBe(50);
    expect(() => loadConfig({ EXAM_SERVER_PAPER_SECTION_SIZE: '0' })).toThrow(/EXAM_SERVER_PAPER_SECTION_SIZE/);
  });
});
