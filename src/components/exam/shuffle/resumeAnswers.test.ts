// Resuming a session decides each answer on its own, from what both copies carry: this computer's
// answer stands when the server still holds the answer it was changed from; when the server's
// differs, another computer answered the question later and the server's stands.
import { makeStore } from '../../../store/Store';
import { answersSaved, setExam, setResponse, setResponses } from '../../../store/ExamStore';
import type { ResponseList, ResponsesMark, SubjectBlock } from '../../../store/types';
import { resumeAnswers, type KeptCopy, type LocalCopy } from './resumeAnswers';

type Answers = Record<string, string | null>;

// One paper: a plain section q1 to q4, and an elective section (one of q5, q6 to answer).
const CONTENT = [
  {
    id: 'p1',
    subject: { id: 'math', name: 'Maths' },
    sections: [
      { id: 's1', questions: [{ id: 'q1' }, { id: 'q2' }, { id: 'q3' }, { id: 'q4' }] },
      { id: 's2', electiveAnswerCount: 1, questions: [{ id: 'q5' }, { id: 'q6' }] },
    ],
  },
] as SubjectBlock[];
const IDS = ['q1', 'q2', 'q3', 'q4', 'q5', 'q6'];

const record = (answers: Answers): ResponseList => [
  [
    IDS.slice(0, 4).map((id) => ({ subjectId: 'p1', sectionId: 's1', id, answer: answers[id] ?? null })),
    IDS.slice(4).map((id) => ({ subjectId: 'p1', sectionId: 's2', id, answer: answers[id] ?? null })),
  ],
];
const flat = (responses: ResponseList): Answers => Object.fromEntries(responses.flat(2).map((e) => [e.id, e.answer]));
const serverCopy = (answers: Answers, timeUsedSecs = 300) => ({
  sessionId: 'sess-1',
  timeUsedSecs,
  responses: Object.entries(answers).map(([id, answer]) => ({ id, answer })),
});
const mark = (changed: string[], base?: Answers, timeUsedSecs = 200, sessionId = 'sess-1'): ResponsesMark => ({
  sessionId,
  timeUsedSecs,
  changed,
  ...(base ? { base } : {}),
});

// Every row: what the server holds now, what this computer holds with its mark, and the outcome.
describe.each<[string, Answers, Answers, ResponsesMark | null, Answers, string[]]>([
  ['untouched here', { q1: 'a', q2: 'b' }, { q1: 'a', q2: 'b' }, mark([]), { q1: 'a', q2: 'b' }, []],
  ['changed here only', { q1: 'a' }, { q1: 'a', q2: 'x' }, mark(['q2'], { q2: null }), { q1: 'a', q2: 'x' }, ['q2']],
  ['changed here only, from a saved answer', { q2: 'a' }, { q2: 'x' }, mark(['q2'], { q2: 'a' }), { q2: 'x' }, ['q2']],
  ['changed on both', { q2: 'y' }, { q2: 'x' }, mark(['q2'], { q2: null }), { q2: 'y' }, []],
  ['changed on both from a saved answer', { q2: 'y' }, { q2: 'x' }, mark(['q2'], { q2: 'a' }), { q2: 'y' }, []],
  ['changed elsewhere only', { q3: 'y' }, { q3: 'a' }, mark([]), { q3: 'y' }, []],
  ['cleared here', { q1: 'a' }, { q1: '' }, mark(['q1'], { q1: 'a' }), { q1: '' }, ['q1']],
  ['cleared elsewhere, answered here before', { q1: '' }, { q1: 'x' }, mark(['q1'], { q1: 'a' }), { q1: '' }, []],
  ['answered here after an answer cleared', { q1: '' }, { q1: 'x' }, mark(['q1'], { q1: '' }), { q1: 'x' }, ['q1']],
  [
    'the elective answered here, the other one elsewhere',
    { q6: 'y' },
    { q5: 'x' },
    mark(['q5'], { q5: null }),
    { q5: 'x', q6: 'y' },
    ['q5'],
  ],
  [
    'the elective switched here (one cleared, the other answered)',
    { q5: 'x' },
    { q5: '', q6: 'y' },
    mark(['q5', 'q6'], { q5: 'x', q6: null }),
    { q5: '', q6: 'y' },
    ['q5', 'q6'],
  ],
  [
    'several at once',
    { q1: 'a', q2: 'y', q3: 'z' },
    { q1: 'x', q2: 'x', q3: 'a', q4: 'x' },
    mark(['q1', 'q2', 'q4'], { q1: 'a', q2: 'a', q4: null }),
    { q1: 'x', q2: 'y', q3: 'z', q4: 'x' },
    ['q1', 'q4'],
  ],
  ['changed here, in another session', { q2: null }, { q2: 'x' }, mark(['q2'], { q2: null }, 200, 'sess-0'), {}, []],
  // Marks stored before the bases were kept: decided by the session's time used.
  ['changed here, no base, counted later', { q2: 'y' }, { q2: 'x' }, mark(['q2'], undefined, 300), { q2: 'x' }, ['q2']],
  ['changed here, no base, counted earlier', { q2: 'y' }, { q2: 'x' }, mark(['q2'], undefined, 299), { q2: 'y' }, []],
])('resuming with an answer %s', (_label, server, local, stored, expected, changed) => {
  it('keeps the newest answer to each question', () => {
    const resumed = resumeAnswers(CONTENT, serverCopy(server), { responses: record(local), mark: stored });
    expect(flat(resumed.responses)).toEqual(flat(record(expected)));
    expect(resumed.changed.sort()).toEqual(changed);
    // What stands from here is to be sent, with the server's answer it replaces as its base.
    expect(resumed.base).toEqual(Object.fromEntries(changed.map((id) => [id, server[id] ?? null])));
  });
});

describe('answers kept aside for the session (a sign-out or another paper came between)', () => {
  const kept = (id: string, answer: string, extra: Partial<KeptCopy>): KeptCopy => ({
    subjectId: 'p1',
    sectionId: 's1',
    id,
    answer,
    ...extra,
  });

  it.each<[string, Answers, KeptCopy[], LocalCopy['mark'], Answers, string[]]>([
    ['untouched on the server', { q1: 'a' }, [kept('q1', 'x', { base: 'a' })], null, { q1: 'x' }, ['q1']],
    ['answered elsewhere since', { q1: 'y' }, [kept('q1', 'x', { base: 'a' })], null, { q1: 'y' }, []],
    ['never answered before, still empty there', {}, [kept('q2', 'x', { base: null })], null, { q2: 'x' }, ['q2']],
    [
      'changed again in the paper since',
      { q1: 'a' },
      [kept('q1', 'x', { base: 'a' })],
      mark(['q1'], { q1: 'a' }),
      { q1: 'z' },
      ['q1'],
    ],
    [
      'changed in the paper since, and elsewhere',
      { q1: 'y' },
      [kept('q1', 'x', { base: 'a' })],
      mark(['q1'], { q1: 'a' }),
      { q1: 'y' },
      [],
    ],
    [
      'kept by an earlier build, counted later',
      { q1: 'y' },
      [kept('q1', 'x', { countedSecs: 400 })],
      null,
      { q1: 'x' },
      ['q1'],
    ],
    [
      'kept by an earlier build, counted earlier',
      { q1: 'y' },
      [kept('q1', 'x', { countedSecs: 100 })],
      null,
      { q1: 'y' },
      [],
    ],
  ])('%s', (_label, server, keptAnswers, ownMark, expected, changed) => {
    const resumed = resumeAnswers(CONTENT, serverCopy(server), {
      responses: record({ q1: 'z' }),
      mark: ownMark,
      kept: keptAnswers,
    });
    expect(flat(resumed.responses)).toEqual(flat(record({ ...server, ...expected })));
    expect(resumed.changed).toEqual(changed);
  });
});

it('what stands from here keeps when it was changed here: from the paper, or from the copy kept aside', () => {
  const resumed = resumeAnswers(CONTENT, serverCopy({ q1: 'a', q2: 'b', q3: 'c', q4: 'w' }), {
    responses: record({ q1: 'x', q2: 'b', q3: 'c', q4: 'z' }),
    mark: { ...mark(['q1', 'q4'], { q1: 'a', q4: 'v' }), changedAt: { q1: 5_000, q4: 6_000 } },
    kept: [
      { subjectId: 'p1', sectionId: 's1', id: 'q2', answer: 'y', base: 'b', changedAt: 3_000 },
      { subjectId: 'p1', sectionId: 's1', id: 'q3', answer: 'y', base: 'c' },
    ],
  });
  expect(resumed.changed.sort()).toEqual(['q1', 'q2', 'q3']);
  // q4 gave way (answered elsewhere since), so its time goes with it; q3 was kept without one.
  expect(resumed.changedAt).toEqual({ q1: 5_000, q2: 3_000 });
});

describe('the mark the store keeps is what resuming decides by', () => {
  function sitting() {
    localStorage.clear();
    const store = makeStore();
    store.dispatch(setExam({ name: 'Maths', sessionId: 'sess-1', time: 600, initialTime: 600 }));
    store.dispatch(setResponses(record({ q1: 'a' })));
    return store;
  }
  const resumeFrom = (store: ReturnType<typeof sitting>, server: Answers) => {
    const { responses, responsesMark } = store.getState().exam;
    return flat(resumeAnswers(CONTENT, serverCopy(server, 0), { responses, mark: responsesMark }).responses);
  };

  it('an answer changed again while its save was on its way is decided against what that save carried', () => {
    const store = sitting();
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'x' }));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'b' }));
    const sent = flat(store.getState().exam.responses);
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'z' }));
    store.dispatch(answersSaved({ sessionId: 'sess-1', sent }));
    expect(store.getState().exam.responsesMark).toMatchObject({ changed: ['q1'], base: { q1: 'x' } });
    // The server holds what that save carried: the later change here is the newest.
    expect(resumeFrom(store, { q1: 'x', q2: 'b' })).toMatchObject({ q1: 'z', q2: 'b' });
    // Another computer answered it after that save: its answer stands.
    expect(resumeFrom(store, { q1: 'w', q2: 'b' })).toMatchObject({ q1: 'w', q2: 'b' });
  });

  it('changing an answer twice keeps the base of the first change', () => {
    const store = sitting();
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'x' }));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'y' }));
    expect(store.getState().exam.responsesMark).toMatchObject({ changed: ['q1'], base: { q1: 'a' } });
    expect(resumeFrom(store, { q1: 'a' })).toMatchObject({ q1: 'y' });
    expect(resumeFrom(store, { q1: 'x' })).toMatchObject({ q1: 'x' });
  });

  it('a mark stored by the earlier build, without bases, still reads and decides by time used', () => {
    localStorage.clear();
    localStorage.setItem('exam', JSON.stringify({ name: 'Maths', sessionId: 'sess-1', time: 600, initialTime: 600 }));
    localStorage.setItem('responses', JSON.stringify(record({ q1: 'x' })));
    localStorage.setItem('responsesMark', JSON.stringify({ sessionId: 'sess-1', timeUsedSecs: 50, changed: ['q1'] }));
    const store = makeStore();
    expect(store.getState().exam).toMatchObject({ isDirty: true, responsesMark: { changed: ['q1'] } });
    expect(resumeFrom(store, { q1: 'a' })).toMatchObject({ q1: 'x' });
    // A later change here gives that question a base; the earlier one keeps the time rule.
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'b' }));
    expect(store.getState().exam.responsesMark).toMatchObject({ changed: ['q1', 'q2'], base: { q2: null } });
  });
});
