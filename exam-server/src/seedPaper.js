// A long objective paper for measuring the client: the demo's objective paper type with its
// three subject papers holding `count` generated multiple-choice questions between them, in
// sections of up to 50 (or of a size chosen, for a paper of a few long sections).
import { forgetPapers } from './model.js';
import { DEMO } from './seed.js';

export const SECTION_SIZE = 50;
const PAPERS = [DEMO.papers.objectiveMaths, DEMO.papers.objectiveEnglish, DEMO.papers.objectivePhysics];

/** The sections of one paper holding `count` questions, ids prefixed with `prefix`. */
export function generatedSections(prefix, count, sectionSize = SECTION_SIZE) {
  const sections = [];
  for (let start = 0; start < count; start += sectionSize) {
    const questions = [];
    for (let i = start; i < Math.min(count, start + sectionSize); i += 1) {
      const a = (i % 17) + 2;
      const b = (i % 11) + 3;
      questions.push({
        id: `${prefix}-q${i + 1}`,
        question: `<p>Question ${i + 1}: what is ${a} × ${b}?</p>`,
        questionType: 'MCQ',
        // Four different texts (a + b could equal a × b − 1), so each option is one answer.
        options: [String(a * b), String(a * b + 1), String(a * b - 1), String(a * b + 10)],
        answer: String(a * b),
        points: 1,
        compulsory: true,
        difficulty: 'MEDIUM',
      });
    }
    sections.push({
      id: `${prefix}-sec${sections.length + 1}`,
      name: `Section ${sections.length + 1}`,
      type: 'MCQ',
      instructions: '<p>Choose the correct option for each question.</p>',
      questions,
    });
  }
  return sections;
}

/**
 * Replaces the questions of the demo's objective paper type (in a database the demo seed just
 * filled) with `count` generated ones, shared as evenly as can be among its papers, each paper's
 * share in sections of up to `sectionSize`.
 */
export function seedLongPaper(db, count, { sectionSize = SECTION_SIZE } = {}) {
  if (!Number.isInteger(count) || count < 1)
    throw new Error(`a paper needs a whole number of questions (got ${count})`);
  if (!Number.isInteger(sectionSize) || sectionSize < 1)
    throw new Error(`a section needs a whole number of questions (got ${sectionSize})`);
  const update = db.prepare('UPDATE papers SET sections_json = ? WHERE id = ?');
  db.transaction(() => {
    PAPERS.forEach((paperId, p) => {
      const share = Math.floor(count / PAPERS.length) + (p < count % PAPERS.length ? 1 : 0);
      update.run(JSON.stringify(generatedSections(paperId, share, sectionSize)), paperId);
    });
  })();
  forgetPapers(db);
}
