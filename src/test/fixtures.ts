import type { Question, ResponseList, Section, SubjectBlock } from '../store/types';

// A small paper builder for the exam screen's tests: question counts per section, per subject.
export function q(id: string, section: string, extra: Partial<Question> = {}): Question {
  return {
    id,
    question: `<p>${id}?</p>`,
    options: ['<p>A</p>', 'B'],
    questionType: 'MCQ',
    points: 1,
    section,
    ...extra,
  };
}

export function paper(
  shape: number[][],
  overrides: (s: number, c: number, i: number) => Partial<Question> = () => ({}),
): SubjectBlock[] {
  return shape.map((sections, s) => ({
    id: `p${s}`,
    subject: { id: `sub${s}`, name: s === 0 ? 'maths' : 'english language' },
    paper: 'general paper',
    sections: sections.map((count, c): Section => ({
      id: `s${s}-${c}`,
      name: '',
      questions: Array.from({ length: count }, (_, i) => q(`q${s}-${c}-${i}`, `s${s}-${c}`, overrides(s, c, i))),
    })),
  }));
}

export function emptyResponses(questions: SubjectBlock[]): ResponseList {
  return questions.map((p) =>
    p.sections.map((sec) => sec.questions.map((x) => ({ subjectId: p.id, sectionId: sec.id, id: x.id, answer: null }))),
  );
}
