// @vitest-environment node
import type { SubjectBlock } from '../../../store/types';
import { shuffleContent, shuffleContentWith, type ShuffleSwitches } from './shuffleContent';
import { shuffleSeedFor, shuffleSwitchesFor } from './shuffleSwitches';
import { freshResponses, restoredResponses } from './responseRecords';

const ALL_ON: ShuffleSwitches = { subjects: true, sections: true, questions: true, options: true };

function paper(p: string, sectionSizes: number[]): SubjectBlock {
  return {
    id: p,
    paper: 'general paper',
    subject: { id: `sub-${p}`, name: p },
    sections: sectionSizes.map((n, s) => ({
      id: `${p}s${s}`,
      name: `Section ${s}`,
      questions: Array.from({ length: n }, (_, i) => ({
        id: `${p}s${s}q${i}`,
        question: `Q${i}`,
        questionType: 'MCQ',
        options: ['a', 'b', 'c', 'd'],
      })),
    })),
  };
}

const CONTENT = [paper('P', [4, 3]), paper('Q', [5, 0, 2]), paper('R', [3])];
const questionOrder = (content: SubjectBlock[]) =>
  content.map((p) => p.sections.map((s) => `${s.id}:${s.questions.map((x) => x.id).join(',')}`).join('|'));

describe('shuffleContent', () => {
  it('is a function of the seed and leaves its input untouched', () => {
    const before = JSON.stringify(CONTENT);
    const a = shuffleContent(CONTENT, ALL_ON, 987);
    expect(shuffleContent(CONTENT, ALL_ON, 987)).toEqual(a);
    expect(JSON.stringify(CONTENT)).toBe(before);
    expect(questionOrder(shuffleContent(CONTENT, ALL_ON, 988))).not.toEqual(questionOrder(a));
  });

  it('keeps the question order when only option shuffling is switched', () => {
    const withOptions = shuffleContent(CONTENT, ALL_ON, 7);
    const withoutOptions = shuffleContent(CONTENT, { ...ALL_ON, options: false }, 7);
    expect(questionOrder(withoutOptions)).toEqual(questionOrder(withOptions));
    const optionOrders = (c: SubjectBlock[]) =>
      c.flatMap((p) => p.sections.flatMap((s) => s.questions.map((x) => x.options.join(''))));
    expect(optionOrders(withoutOptions).every((o) => o === 'abcd')).toBe(true);
    expect(optionOrders(withOptions).some((o) => o !== 'abcd')).toBe(true);
  });

  it('changes section and question order of later papers when paper shuffling is switched off', () => {
    const on = shuffleContent(CONTENT, ALL_ON, 7);
    const off = shuffleContent(CONTENT, { ...ALL_ON, subjects: false }, 7);
    expect(off.map((p) => p.id)).toEqual(['P', 'Q', 'R']);
    const byPaper = (c: SubjectBlock[]) => Object.fromEntries(c.map((p, i) => [p.id, questionOrder(c)[i]]));
    expect(byPaper(off)).not.toEqual(byPaper(on));
  });

  it("draws for papers, then each paper's sections and their questions in turn; empty sections draw nothing", () => {
    const content = [paper('P', [2, 0, 3]), paper('Q', [2])];
    const lists = (c: SubjectBlock[]) => ({
      papers: c.map((p) => p.id).join(),
      ...Object.fromEntries(c.map((p) => [`${p.id}.sections`, p.sections.map((s) => s.id).join()])),
      ...Object.fromEntries(c.flatMap((p) => p.sections.map((s) => [s.id, s.questions.map((x) => x.id).join()]))),
    });
    const identity = lists(content);
    // Every draw keeps the element in place except draw k, which swaps with the first element:
    // the one list that changed is the list that used draw k.
    const drawUsers: string[] = [];
    for (let k = 0; k < 20; k++) {
      let n = 0;
      const source = () => (n++ === k ? 0 : 0.999999);
      const changed = Object.entries(lists(shuffleContentWith(content, { ...ALL_ON, options: false }, source, source)))
        .filter(([key, value]) => identity[key as keyof typeof identity] !== value)
        .map(([key]) => key);
      if (n <= k) break;
      drawUsers.push(changed.join('+'));
    }
    expect(drawUsers).toEqual(['papers', 'P.sections', 'P.sections', 'Ps0', 'Ps2', 'Ps2', 'Qs0']);
  });

  it('takes option draws from the option source only, and none for options that must stay', () => {
    const content = [paper('P', [3])];
    content[0].sections[0].questions[1].options = ['1', '2', 'None of the above'];
    let questionDraws = 0;
    let optionDraws = 0;
    shuffleContentWith(
      content,
      ALL_ON,
      () => (questionDraws++, 0.5),
      () => (optionDraws++, 0.5),
    );
    expect(questionDraws).toBe(2);
    expect(optionDraws).toBe(6);
  });

  it('keeps the empty seedless case working with platform randomness', () => {
    const out = shuffleContent(CONTENT, ALL_ON, undefined);
    expect(out.flatMap((p) => p.sections.flatMap((s) => s.questions.map((x) => x.id))).sort()).toEqual(
      CONTENT.flatMap((p) => p.sections.flatMap((s) => s.questions.map((x) => x.id))).sort(),
    );
  });
});

describe('shuffle switches and seed', () => {
  it.each([
    ['nothing set', {}, { subjects: true, sections: true, questions: true, options: true }],
    [
      'exam-wide behaviour only',
      { settings: { behavior: { randomizePerStudent: false, shuffleQuestions: false, shuffleOptions: true } } },
      { subjects: false, sections: false, questions: false, options: true },
    ],
    [
      'paper type wins, false counts as set, null falls through',
      {
        typeSettings: {
          randomization: {
            shuffleSubjects: true,
            shuffleSections: null,
            shuffleQuestions: true,
            shuffleOptions: false,
          },
        },
        settings: { behavior: { randomizePerStudent: false, shuffleQuestions: false, shuffleOptions: true } },
      },
      { subjects: true, sections: false, questions: true, options: false },
    ],
  ])('%s', (_name, exam, expected) => {
    expect(shuffleSwitchesFor(exam as any)).toEqual(expected);
  });

  it.each([
    [{ shuffleSeed: 42 }, 42],
    [{ shuffleSeed: 0 }, 0],
    [{ shuffleSeed: null }, 1234],
    [{}, 1234],
  ])('seed of %j is %s', (session, seed) => {
    expect(shuffleSeedFor(session, () => 1234)).toBe(seed);
  });
});

describe('response records', () => {
  it('mirrors the content with null answers', () => {
    expect(freshResponses([paper('P', [1, 0])])).toEqual([
      [[{ subjectId: 'P', sectionId: 'Ps0', id: 'Ps0q0', answer: null }], []],
    ]);
  });

  it('puts saved answers back on the same questions after a reshuffle', () => {
    const saved = [
      { subjectId: 'wrong', sectionId: 'wrong', id: 'Qs0q3', answer: 'first' },
      { id: 'Ps1q2', answer: '<p>essay</p>' },
      { id: 'gone', answer: 'dropped' },
      { id: 'Qs0q3', answer: 'later wins' },
      { id: 'Rs0q0', answer: '' },
    ];
    const answersById = (content: SubjectBlock[]) =>
      Object.fromEntries(
        restoredResponses(content, saved)
          .flat(2)
          .map((e) => [e.id, e.answer]),
      );
    const first = answersById(shuffleContent(CONTENT, ALL_ON, 11));
    const second = answersById(shuffleContent(CONTENT, ALL_ON, 12));
    expect(second).toEqual(first);
    expect(first).toMatchObject({ Qs0q3: 'later wins', Ps1q2: '<p>essay</p>', Rs0q0: '', Ps0q0: null });
    expect(first).not.toHaveProperty('gone');
    // Each entry names the paper and section that now hold it, not what was saved.
    const entry = restoredResponses(CONTENT, saved)
      .flat(2)
      .find((e) => e.id === 'Qs0q3');
    expect(entry).toMatchObject({ subjectId: 'Q', sectionId: 'Qs0' });
  });

  it('gives the fresh record for missing or empty saved answers', () => {
    expect(restoredResponses(CONTENT, null)).toEqual(freshResponses(CONTENT));
    expect(restoredResponses(CONTENT, [])).toEqual(freshResponses(CONTENT));
  });
});
