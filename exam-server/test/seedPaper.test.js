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
    [2000, [667, 667, 666]],
    [2, [1, 1, 0]],
  ])('shares %i questions among the objective papers, in sections of at most 50', (count, shares) => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seed-paper-'));
    const db = openDatabase(path.join(dir, 'exam.sqlite'));
    seedDemo(db);
    seedLongPaper(db, count);
    const papers = db
      .prepare('SELECT id, sections_json FROM papers WHERE exam_type_id = ? ORDER BY position')
      .all(DEMO.exams.internal.types.objective)
      .map((row) => ({ id: row.id, sections: JSON.parse(row.sections_json) }));
    db.close();
    expect(papers.map((p) => p.sections.flatMap((s) => s.questions).length)).toEqual(shares);
    const questions = papers.flatMap((p) => p.sections.flatMap((s) => s.questions));
    expect(new Set(questions.map((q) => q.id)).size).toBe(count);
    expect(Math.max(...papers.flatMap((p) => p.sections.map((s) => s.questions.length)))).toBeLessThanOrEqual(50);
    expect(questions.every((q) => q.questionType === 'MCQ' && q.options.includes(q.answer))).toBe(true);
  });

  it('is chosen by EXAM_SERVER_PAPER_QUESTIONS, a whole number', () => {
    expect(loadConfig({ EXAM_SERVER_PAPER_QUESTIONS: '2000' }).paperQuestions).toBe(2000);
    expect(loadConfig({}).paperQuestions).toBe(0);
    expect(() => loadConfig({ EXAM_SERVER_PAPER_QUESTIONS: 'many' })).toThrow(/EXAM_SERVER_PAPER_QUESTIONS/);
  });
});
