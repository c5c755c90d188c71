// Answers left unsent on this computer for a paper the server handed in while the app was closed:
// at the next sign-in they reach the paper where the server still takes them, and the student is
// told which were not counted where it does not.
import { makeStore } from '../../store/Store';
import { setExam, setExamQuestions, setResponse, setResponses } from '../../store/ExamStore';
import { setStudent } from '../../store/StudentStore';
import type { SubjectBlock } from '../../store/types';
import type { SaveExamSessionInput } from '../query/saveInput';
import type { SubmitInput } from '../exam/logic/payload';
import { lateAnswersNotice } from '../exam/logic/saveRefusal';
import type { LeftAnswersApi, SessionNow } from './leftAnswersApi';
import { LEFT_ANSWERS_COUNTED, sendLeftAnswers, type LeftAnswersOutcome } from './sendLeftAnswers';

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

function standIn(session: SessionNow | null, save: 'taken' | Error) {
  const saves: SaveExamSessionInput[] = [];
  const handIns: SubmitInput[] = [];
  const api: LeftAnswersApi = {
    existingSession: async () => session,
    saveAnswers: async (input) => {
      saves.push(input);
      if (save !== 'taken') throw save;
    },
    handIn: async (input) => void handIns.push(input),
  };
  return { api, saves, handIns };
}

const onServer = (status: string, answers: Record<string, string>, sessionId = 'sess-1'): SessionNow => ({
  sessionId,
  status,
  timeUsedSecs: 900,
  responses: Object.entries(answers).map(([id, answer]) => ({ id, answer })),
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
  ['a newer attempt on the server', onServer('ACTIVE', {}, 'sess-2'), 'taken', 'none', null, true],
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
    expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toBe(outcome);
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
  expect(await sendLeftAnswers(store.getState, store.dispatch, api)).toBe('none');
  const saved = leftUnsent();
  saved.dispatch(setResponses(entries(['a', 'B', null])));
  expect(await sendLeftAnswers(saved.getState, saved.dispatch, api)).toBe('none');
  expect(saves).toEqual([]);
});
