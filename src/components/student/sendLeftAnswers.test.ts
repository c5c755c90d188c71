// Answers left unsent on this computer for a paper the server handed in while the app was closed:
// at the next sign-in they reach the paper where the server still takes them, and the student is
// told which were not counted where it does not.
import { makeStore } from '../../store/Store';
import { setExam, setExamQuestions, setResponse, setResponses } from '../../store/ExamStore';
import { setStudent } from '../../store/StudentStore';
import { readUnsentAnswers, unsentAnswersKey } from '../../store/unsentAnswers';
import type { SubjectBlock } from '../../store/types';
import type { SaveExamSessionInput } from '../query/saveInput';
import type { SubmitInput } from '../exam/logic/payload';
import { lateAnswersNotice } from '../exam/logic/saveRefusal';
import type { LeftAnswersApi, MarkedAnswer, SessionNow } from './leftAnswersApi';
import { LEFT_ANSWERS_COUNTED, sendLeftAnswers, type LeftAnswersOutcome } from './sendLeftAnswers';
import { keptAnswersRemovedNotice } from './keptLeftPaper';

const CONTENT = [
  {
    id: 'p1',
    subject: { id: 'm', name: 'Maths' },
    sections: [{ id: 's1', questions: [{ id: 'q1' }, { id: 'q2' }, { id: 'q3' }] }],
  },
] as SubjectBlock[];
const entries = (answers: (string | null)[]) => [
  [answers.map((answer, i) => ({ subjectId: 'p1', sectionId: 's1', id: `q${i + 1}`, answer }))],
];

/** Ada's paper on this computer: q1 and q2 saved as "a" and "b", then q2 changed to "B" unsent. */
function leftUnsent() {
  localStorage.clear();
  const store = makeStore();
  store.dispatch(setStudent({ id: 'stu-ada', firstName: 'ada' }));
  store.dispatch(setExam({ name: 'Maths', examTypeId: 'type-1', sessionId: 'sess-1', time: 500, initialTime: 600 }));
  store.dispatch(setExamQuestions(CONTENT));
  store.dispatch(setResponses(entries(['a', 'b', null])));
  store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'B' }));
  return store;
}

const refusal = (reason: string, lateQuestionIds: string[]) =>
  Object.assign(new Error('refused'), {
    graphQLErrors: [{ message: 'refused', extensions: { reason, lateQuestionIds } }],
  });

type SaveReply = 'taken' | Error;

/**
 * The server as this step sees it; `session` answers for paper type type-1 only when `onlyType1`;
 * `marked` is what the result of any session shows (null: none handed in). `save` replies to
 * every save, or (a list) to each in turn.
 */
function standIn(
  session: SessionNow | null,
  save: SaveReply | SaveReply[],
  onlyType1 = false,
  marked: MarkedAnswer[] | null | Error = null,
) {
  const saves: SaveExamSessionInput[] = [];
  const handIns: SubmitInput[] = [];
  const api: LeftAnswersApi = {
    existingSession: async (examType) => (onlyType1 && examType !== 'type-1' ? null : session),
    markedAnswers: async () => {
      if (marked instanceof Error) throw marked;
      return marked;
    },
    saveAnswers: async (input) => {
      saves.push(input);
      const reply = Array.isArray(save) ? save[saves.length - 1] : save;
      if (reply !== 'taken') throw reply;
    },
    handIn: async (input) => void handIns.push(input),
  };
  return { api, saves, handIns };
}

const onServer = (status: string, answers: Record<string, string>, sessionId = 'sess-1'): SessionNow => ({
  sessionId,
  status,
  timeUsedSecs: 900,
  responses: Object.entries(answers).map(([id, answer]) => ({ subjectId: 'p1', sectionId: 's1', id, answer })),
});
const HANDED_IN_ON_TIME = onServer('SUBMITTED', { q1: 'a', q2: 'b', q3: 'c' });

describe.each<[string, SessionNow | null, 'taken' | Error, LeftAnswersOutcome, string | null, boolean]>([
  [
    'the paper still open: its resume takes them',
    onServer('ACTIVE', { q1: 'a', q2: 'b' }),
    'taken',
    'open',
    null,
    true,
  ],
  // Not handed in either, as far as its result tells: kept in the paper, asked again next time.
  ['a newer attempt on the server', onServer('ACTIVE', {}, 'sess-2'), 'taken', 'unknown', null, true],
  [
    'handed in by the invigilator: sent and handed in again',
    HANDED_IN_ON_TIME,
    'taken',
    'counted',
    LEFT_ANSWERS_COUNTED,
    false,
  ],
  [
    'handed in, the question answered elsewhere later',
    onServer('SUBMITTED', { q1: 'a', q2: 'z' }),
    'taken',
    'stale',
    null,
    false,
  ],
  [
    'handed in and closed to saves',
    HANDED_IN_ON_TIME,
    refusal('HANDED_IN', ['q2']),
    'late',
    lateAnswersNotice([2]),
    false,
  ],
  ['past the closing time', HANDED_IN_ON_TIME, refusal('TIME_UP', ['q2']), 'late', lateAnswersNotice([2]), false],
  ['handed in, the network out', HANDED_IN_ON_TIME, new Error('Failed to fetch'), 'failed', null, true],
])('at sign-in, answers left unsent with %s', (_label, session, save, outcome, notice, stillUnsent) => {
  it('reach the server where it takes them, or the student is told', async () => {
    const store = leftUnsent();
    const { api, saves, handIns } = standIn(session, save);
    expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toEqual([outcome]);
    expect(store.getState().exam.isDirty).toBe(stillUnsent);
    expect(store.getState().notification?.message || null).toBe(notice);
    const sent = ['counted', 'late', 'failed'].includes(outcome);
    // The server's answers with this computer's newer one: q3 from the server, q2 from here.
    expect(saves.map((s) => s.responses.map((r) => r.answer))).toEqual(sent ? [['a', 'B', 'c']] : []);
    expect(handIns.map((h) => h.responses[0].answers[0].map((r) => r.answer))).toEqual(
      outcome === 'counted' ? [['a', 'B', 'c']] : [],
    );
  });
});

it('sends nothing for a practice paper, or when nothing is unsent', async () => {
  const store = leftUnsent();
  const { api, saves } = standIn(HANDED_IN_ON_TIME, 'taken');
  store.dispatch(setExam({ ...store.getState().exam.exam, practiceMode: true }));
  expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toEqual(['none']);
  const saved = leftUnsent();
  saved.dispatch(setResponses(entries(['a', 'B', null])));
  expect(await sendLeftAnswers(saved.getState, saved.dispatch, api)).toEqual(['none']);
  expect(saves).toEqual([]);
});

/** Ada's unsent "B" for q2 of sess-1, kept aside when she chose another paper (sess-2) on the dashboard. */
function keptAside() {
  const store = leftUnsent();
  store.dispatch(setExam({ ...store.getState().exam.exam, cass: { id: 'cass-1' }, term: { id: 'term-1' } }));
  store.dispatch(setExam({ name: 'English', examTypeId: 'type-2', sessionId: 'sess-2', time: 600, initialTime: 600 }));
  return store;
}
const KEPT = unsentAnswersKey('stu-ada', 'sess-1');

describe.each<[string, SessionNow | null, 'taken' | Error, LeftAnswersOutcome, string | null]>([
  ['the paper still open: its resume takes them', onServer('ACTIVE', { q1: 'a', q2: 'b' }), 'taken', 'open', null],
  ['a newer attempt on the server, no result of it', onServer('ACTIVE', {}, 'sess-3'), 'taken', 'unknown', null],
  [
    'handed in by the invigilator: sent and handed in again',
    HANDED_IN_ON_TIME,
    'taken',
    'counted',
    LEFT_ANSWERS_COUNTED,
  ],
  [
    'handed in, the question answered elsewhere later',
    onServer('SUBMITTED', { q1: 'a', q2: 'z' }),
    'taken',
    'stale',
    null,
  ],
  ['handed in and closed to saves', HANDED_IN_ON_TIME, refusal('HANDED_IN', ['q2']), 'late', lateAnswersNotice([2])],
  // The server's copy holds only q2, so no list to number by: the kept answer says where it was in the paper.
  [
    'past the closing time, the server holding q2 alone',
    onServer('SUBMITTED', { q2: 'b' }),
    refusal('TIME_UP', ['q2']),
    'late',
    lateAnswersNotice([2]),
  ],
  ['handed in, the network out', HANDED_IN_ON_TIME, new Error('Failed to fetch'), 'failed', null],
])('at sign-in, answers kept aside for another session with %s', (_label, session, save, outcome, notice) => {
  it('reach that session where the server takes them, or the student is told; kept until settled', async () => {
    const store = keptAside();
    expect(readUnsentAnswers('stu-ada', 'sess-1').map((e) => e.answer)).toEqual(['B']);
    const { api, saves, handIns } = standIn(session, save, true);
    expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toEqual(['none', outcome]);
    expect(store.getState().notification?.message || null).toBe(notice);
    const sent = ['counted', 'late', 'failed'].includes(outcome);
    const onServerNow = (session?.responses ?? []).map((r) => r.id);
    const expected = onServerNow.includes('q3') ? ['a', 'B', 'c'] : ['B'];
    expect(saves.map((s) => [s.sessionId, s.responses.map((r) => r.answer)])).toEqual(
      sent ? [['sess-1', expected]] : [],
    );
    expect(handIns).toEqual(
      outcome === 'counted'
        ? [
            expect.objectContaining({
              sessionId: 'sess-1',
              student: 'stu-ada',
              cass: 'cass-1',
              term: 'term-1',
              responses: [
                {
                  question: 'p1',
                  answers: [
                    [
                      expect.objectContaining({ id: 'q1' }),
                      expect.objectContaining({ id: 'q2', answer: 'B', sectionId: 's1' }),
                      expect.objectContaining({ id: 'q3' }),
                    ],
                  ],
                },
              ],
            }),
          ]
        : [],
    );
    const settled = ['counted', 'late', 'stale'].includes(outcome);
    expect(localStorage.getItem(KEPT) === null).toBe(settled);
  });
});

it('looks answers kept by an earlier build (no paper type with them) up by their session alone', async () => {
  const store = keptAside();
  const stored = JSON.parse(localStorage.getItem(KEPT)!);
  localStorage.setItem(KEPT, JSON.stringify(stored.answers));
  // Open still (no result): left to its resume, kept.
  const open = standIn(HANDED_IN_ON_TIME, 'taken');
  expect(await sendLeftAnswers(store.getState, store.dispatch, open.api)).toEqual(['none', 'unknown']);
  expect(open.saves).toEqual([]);
  expect(readUnsentAnswers('stu-ada', 'sess-1').map((e) => e.answer)).toEqual(['B']);
  // Handed in: sent to it by its id.
  const marked = [
    { id: 'q1', studentAnswer: 'a', answered: true },
    { id: 'q2', studentAnswer: 'b', answered: true },
  ];
  const handedIn = standIn(null, 'taken', false, marked);
  expect(await sendLeftAnswers(store.getState, store.dispatch, handedIn.api)).toEqual(['none', 'counted']);
  expect(handedIn.saves.map((s) => [s.sessionId, s.responses])).toEqual([
    ['sess-1', [{ subjectId: 'p1', sectionId: 's1', id: 'q2', answer: 'B' }]],
  ]);
  expect(localStorage.getItem(KEPT)).toBeNull();
});

it('keeps answers kept again while the earlier ones were on their way', async () => {
  const store = keptAside();
  const { api } = standIn(HANDED_IN_ON_TIME, 'taken', true);
  const save = api.saveAnswers;
  api.saveAnswers = async (input) => {
    // Meanwhile the same session's answers are kept once more (q3 now "C").
    const again = JSON.parse(localStorage.getItem(KEPT)!);
    again.answers.push({ subjectId: 'p1', sectionId: 's1', id: 'q3', answer: 'C', base: 'c', number: 3 });
    localStorage.setItem(KEPT, JSON.stringify(again));
    return save(input);
  };
  expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toEqual(['none', 'counted']);
  expect(readUnsentAnswers('stu-ada', 'sess-1').map((e) => e.answer)).toEqual(['B', 'C']);
});

/**
 * Ada's answers kept for sess-1 of type-1: q2 changed from "b" to "B", q3 from nothing to "C".
 * Since then a later attempt (sess-2) is her latest of type-1, so sess-1 can only be read through
 * its marked result.
 */
function keptForEarlierAttempt(keptAt: number | null = Date.now()) {
  localStorage.clear();
  const store = makeStore();
  store.dispatch(setStudent({ id: 'stu-ada', firstName: 'ada' }));
  const answer = (id: string, answer: string, base: string | null, number: number) => ({
    subjectId: 'p1',
    sectionId: 's1',
    id,
    answer,
    base,
    number,
  });
  const paper = { examTypeId: 'type-1', name: 'Mock', totalQuestions: 3, ...(keptAt === null ? {} : { keptAt }) };
  localStorage.setItem(
    KEPT,
    JSON.stringify({ paper, answers: [answer('q2', 'B', 'b', 2), answer('q3', 'C', null, 3)] }),
  );
  return store;
}

const shown = (answers: Record<string, string | null>): MarkedAnswer[] =>
  Object.entries(answers).map(([id, studentAnswer]) => ({ id, studentAnswer, answered: Boolean(studentAnswer) }));
/** The school hides the student's answers in results: only whether each was answered shows. */
const hidden = (answered: Record<string, boolean>): MarkedAnswer[] =>
  Object.entries(answered).map(([id, given]) => ({ id, studentAnswer: null, answered: given }));
const DAY = 24 * 60 * 60 * 1000;
const LATER_ATTEMPT = onServer('ACTIVE', {}, 'sess-2');

// Columns: the result, the save's fate, the outcome, the questions sent, how many the save counts answered, the notice.
describe.each<[string, MarkedAnswer[] | Error, 'taken' | Error, LeftAnswersOutcome, string[], number, string | null]>([
  [
    'shown, neither answered elsewhere: sent by its id',
    shown({ q1: 'a', q2: 'b', q3: null }),
    'taken',
    'counted',
    ['q2', 'q3'],
    3,
    LEFT_ANSWERS_COUNTED,
  ],
  ['shown, both answered elsewhere later', shown({ q1: 'a', q2: 'z', q3: 'y' }), 'taken', 'stale', [], 0, null],
  // Hidden: q3 answered there since this computer changed it from nothing; q2 cannot be told, the server decides.
  [
    'hidden, both answered',
    hidden({ q1: true, q2: true, q3: true }),
    refusal('HANDED_IN', ['q2']),
    'late',
    ['q2'],
    3,
    lateAnswersNotice([2]),
  ],
  [
    'hidden, q3 never answered',
    hidden({ q1: true, q2: true, q3: false }),
    'taken',
    'counted',
    ['q2', 'q3'],
    3,
    LEFT_ANSWERS_COUNTED,
  ],
  // q2 cleared elsewhere since: the clearing stands.
  [
    'hidden, q2 cleared since',
    hidden({ q1: true, q2: false, q3: false }),
    'taken',
    'counted',
    ['q3'],
    2,
    LEFT_ANSWERS_COUNTED,
  ],
  ['not reachable', new Error('Failed to fetch'), 'taken', 'failed', [], 0, null],
])('answers kept for an earlier attempt, its result %s', (_label, marked, save, outcome, sent, answered, notice) => {
  it('reach it by its id where it takes them, or the student is told', async () => {
    const store = keptForEarlierAttempt();
    const { api, saves, handIns } = standIn(LATER_ATTEMPT, save, true, marked);
    expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toEqual(['none', outcome]);
    expect(saves.map((s) => [s.sessionId, s.responses.map((r) => r.id), s.questionsAnswered])).toEqual(
      sent.length ? [['sess-1', sent, answered]] : [],
    );
    expect(handIns.map((h) => [h.sessionId, h.responses[0].answers[0].map((r) => r.answer)])).toEqual(
      outcome === 'counted' ? [['sess-1', sent.map((id) => (id === 'q2' ? 'B' : 'C'))]] : [],
    );
    expect(store.getState().notification?.message || null).toBe(notice);
    expect(localStorage.getItem(KEPT) === null).toBe(outcome !== 'failed');
  });
});

describe.each<[string, number | null, LeftAnswersOutcome, boolean]>([
  ['kept yesterday', Date.now() - DAY, 'unknown', true],
  ['kept by an earlier build, with no date', null, 'unknown', true],
  ['kept 31 days ago', Date.now() - 31 * DAY, 'expired', false],
])(
  'answers for a session the server tells nothing of (no result, not the latest), %s',
  (_label, keptAt, outcome, still) => {
    it('stay kept for a while, then go with the student told', async () => {
      const store = keptForEarlierAttempt(keptAt);
      const { api, saves } = standIn(LATER_ATTEMPT, 'taken', true, null);
      expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toEqual(['none', outcome]);
      expect(saves).toEqual([]);
      expect(localStorage.getItem(KEPT) !== null).toBe(still);
      expect(store.getState().notification?.message || null).toBe(
        still ? null : keptAnswersRemovedNotice([2, 3], 'Mock'),
      );
      // Once dated, they are counted from then.
      if (still)
        expect(JSON.parse(localStorage.getItem(KEPT)!).paper.keptAt).toBeGreaterThanOrEqual(
          keptAt ?? Date.now() - 1000,
        );
    });
  },
);

it('sends once when two screens ask at the same time', async () => {
  const store = keptAside();
  const { api, saves, handIns } = standIn(HANDED_IN_ON_TIME, 'taken', true);
  const [first, second] = await Promise.all([
    sendLeftAnswers(store.getState, store.dispatch, api),
    sendLeftAnswers(store.getState, store.dispatch, api),
  ]);
  expect(first).toEqual(['none', 'counted']);
  expect(second).toBe(first);
  expect([saves.length, handIns.length]).toEqual([1, 1]);
});

describe('at sign-in, unsent answers of a handed-in paper that another sign-in changed since', () => {
  // q2 changed here to "B" at CHANGED; at the sign-in the clock reads `laterSecs` on (negative:
  // it was set back), and the server refuses q2, saying it took the other change `otherAgo` s ago.
  const CHANGED = 1_765_000_000_000;
  const changedElsewhere = (otherAgo: number | null) =>
    Object.assign(new Error('refused'), {
      graphQLErrors: [
        {
          message: 'refused',
          extensions: { reason: 'CHANGED_ELSEWHERE', questionIds: ['q2'], changedSecsAgo: [otherAgo] },
        },
      ],
    });
  type Where = 'paper' | 'paper of an earlier build' | 'kept aside';

  it.each<[string, Where, number | null, number, SaveReply, LeftAnswersOutcome]>([
    ['changed here after the other: sent again and counted', 'paper', 120, 60, 'taken', 'counted'],
    ['kept aside, changed here after the other: sent again and counted', 'kept aside', 120, 60, 'taken', 'counted'],
    ['changed here before the other: the other stands', 'paper', 30, 60, 'taken', 'stale'],
    ['kept aside, changed here before the other: the other stands', 'kept aside', 30, 60, 'taken', 'stale'],
    ["the other's time not known: it stands", 'paper', null, 60, 'taken', 'stale'],
    ['the clock set back since: as its copy was weighed, sent again', 'paper', 30, -5, 'taken', 'counted'],
    [
      'no time kept (an earlier build): as its copy was weighed, sent again',
      'paper of an earlier build',
      30,
      60,
      'taken',
      'counted',
    ],
    [
      'sent again, the network out: tried at the next sign-in',
      'paper',
      120,
      60,
      new Error('Failed to fetch'),
      'failed',
    ],
  ])('%s', async (_label, where, otherAgo, laterSecs, again, outcome) => {
    const clock = vi.spyOn(Date, 'now').mockReturnValue(CHANGED);
    let store = where === 'kept aside' ? keptAside() : leftUnsent();
    if (where === 'paper of an earlier build') {
      const { changedAt: _none, ...mark } = JSON.parse(localStorage.getItem('responsesMark')!);
      localStorage.setItem('responsesMark', JSON.stringify(mark));
      store = makeStore();
    }
    clock.mockReturnValue(CHANGED + laterSecs * 1000);
    const { api, saves, handIns } = standIn(HANDED_IN_ON_TIME, [changedElsewhere(otherAgo), again], true);
    const outcomes = await sendLeftAnswers(store.getState, store.dispatch, api);
    clock.mockRestore();

    expect(outcomes).toEqual(where === 'kept aside' ? ['none', outcome] : [outcome]);
    const sentAgain = outcome !== 'stale';
    expect(saves.map((s) => s.responses.map((r) => r.answer))).toEqual(
      sentAgain
        ? [
            ['a', 'B', 'c'],
            ['a', 'B', 'c'],
          ]
        : [['a', 'B', 'c']],
    );
    expect(handIns.map((h) => h.responses[0].answers[0].map((r) => r.answer))).toEqual(
      outcome === 'counted' ? [['a', 'B', 'c']] : [],
    );
    // Settled, or still there for the next sign-in.
    const left = where === 'kept aside' ? localStorage.getItem(KEPT) !== null : store.getState().exam.isDirty;
    expect(left).toBe(outcome === 'failed');
  });
});
