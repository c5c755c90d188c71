import { makeStore, type RootState } from './Store';
import {
  answersSaved,
  clearResult,
  replaceExamRecords,
  resetExam,
  setDirty,
  setExam,
  setExamQuestions,
  setResponse,
  setResponses,
  setResult,
  setTimeLeft,
} from './ExamStore';
import { logout, setStudent } from './StudentStore';
import { resetStatus, setStatus } from './PortalStore';
import { resetNotification, setNotification } from './NotificationStore';
import { examPreferencesKey, STORAGE_KEYS } from './storageKeys';
import type { ResponseList } from './types';
import { newNotification } from '../components/helpers/newNotification';
import { fillStorage } from '../test/fillStorage';
import { afterNextPaint } from '../helpers/afterNextPaint';

const responses = (): ResponseList => [
  [
    [
      { subjectId: 'math', sectionId: 's1', id: 'q1', answer: null },
      { subjectId: 'math', sectionId: 's1', id: 'q2', answer: 'B' },
    ],
  ],
  [[{ subjectId: 'eng', sectionId: 's2', id: 'q3', answer: null }]],
];

describe('store creation from local storage', () => {
  it('starts from the defaults when nothing is stored', () => {
    const { exam, student } = makeStore().getState();
    expect(exam).toEqual({
      exam: {},
      questions: [],
      responses: [],
      responsesMark: null,
      time: 0,
      result: [],
      paused: false,
      isDirty: false,
      lastSyncedAt: null,
    });
    expect(student.student).toEqual({});
  });

  it('restores every persisted field written by a previous store', () => {
    const first = makeStore();
    first.dispatch(setStudent({ id: 'st1', firstName: 'ada' }));
    first.dispatch(setExam({ name: 'Mathematics', time: 1800, initialTime: 3600 }));
    first.dispatch(setExamQuestions([{ id: 'b1', subject: { id: 'math', name: 'Math' }, sections: [] }]));
    first.dispatch(setResponses(responses()));
    first.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    first.dispatch(setTimeLeft(1790));
    first.dispatch(setResult({ grades: [{ id: 'g', percentage: 50 }] }));

    const { exam, student } = makeStore().getState();
    expect(student.student).toEqual({ id: 'st1', firstName: 'ada' });
    expect(exam.exam).toEqual({ name: 'Mathematics', time: 1800, initialTime: 3600 });
    expect(exam.questions).toHaveLength(1);
    expect(exam.responses[0][0][0].answer).toBe('A');
    expect(exam.time).toBe(1790);
    expect(exam.result).toEqual({ grades: [{ id: 'g', percentage: 50 }] });
    // In-memory fields always start afresh.
    expect(exam.isDirty).toBe(false);
    expect(exam.paused).toBe(false);
  });

  it.each([
    ['questions', '[{"id":', (s: RootState) => s.exam.questions, []],
    ['exam', '{name:', (s: RootState) => s.exam.exam, {}],
    ['student', 'undefined', (s: RootState) => s.student.student, {}],
    ['time', 'undefined', (s: RootState) => s.exam.time, 0],
  ])('a damaged %s value is removed and replaced by its default', (key, text, pick, fallback) => {
    localStorage.setItem(key, text);
    localStorage.setItem(STORAGE_KEYS.token, 'tok');
    expect(pick(makeStore().getState())).toEqual(fallback);
    expect(localStorage.getItem(key)).toBeNull();
    expect(localStorage.getItem(STORAGE_KEYS.token)).toBe('tok');
  });

  it('starts from the defaults when local storage cannot be read at all', () => {
    localStorage.setItem(STORAGE_KEYS.exam, '{"name":"Kept"}');
    const read = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    try {
      expect(makeStore().getState().exam.exam).toEqual({});
    } finally {
      read.mockRestore();
    }
    expect(localStorage.getItem(STORAGE_KEYS.exam)).toBe('{"name":"Kept"}');
  });

  it('keeps a stored "null" exam as null (valid JSON)', () => {
    localStorage.setItem(STORAGE_KEYS.exam, 'null');
    expect(makeStore().getState().exam.exam).toBeNull();
    expect(localStorage.getItem(STORAGE_KEYS.exam)).toBe('null');
  });
});

/** What storage holds for a key, parsed. */
const storedJson = (key: string) => JSON.parse(localStorage.getItem(key)!);

describe('exam actions write storage in the same step', () => {
  it('setExam stores the record and its time; time 0 is stored as "0"', () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'Physics', time: 0 }));
    expect(store.getState().exam.time).toBe(0);
    expect(localStorage.getItem(STORAGE_KEYS.time)).toBe('0');
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.exam)!)).toEqual({ name: 'Physics', time: 0 });
  });

  it('setExam without a time leaves a time that the next start reads as 0', () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'Physics' }));
    expect(store.getState().exam.time).toBeUndefined();
    expect(makeStore().getState().exam.time).toBe(0);
    expect(localStorage.getItem(STORAGE_KEYS.time)).toBeNull();
  });

  it('setResponse replaces only the answer of that entry, marks the slice dirty and stores the whole list', async () => {
    const store = makeStore();
    store.dispatch(setResponses(responses()));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: '<p>x</p>' }));
    const state = store.getState().exam;
    expect(state.isDirty).toBe(true);
    expect(state.responses[0][0][1]).toEqual({ subjectId: 'math', sectionId: 's1', id: 'q2', answer: '<p>x</p>' });
    expect(state.responses[0][0][0].answer).toBeNull();
    // Whole once the frame that shows the answer is drawn (the answer itself is stored at once).
    await new Promise<void>((resolve) => afterNextPaint(() => resolve()));
    expect(storedJson(STORAGE_KEYS.responses)).toEqual(state.responses);
  });

  it.each([
    ['a subject that does not exist', { subject: 2, section: 0, question: 0 }],
    ['a section that does not exist', { subject: 1, section: 1, question: 0 }],
    ['a question that does not exist', { subject: 0, section: 0, question: 5 }],
    ['a negative index', { subject: -1, section: 0, question: 0 }],
  ])('setResponse at %s fails and changes neither the slice nor storage', (_label, position) => {
    const store = makeStore();
    store.dispatch(setResponses(responses()));
    const before = store.getState().exam;
    const stored = localStorage.getItem(STORAGE_KEYS.responses);
    expect(() => store.dispatch(setResponse({ ...position, response: 'A' }))).toThrow();
    expect(store.getState().exam).toBe(before);
    expect(localStorage.getItem(STORAGE_KEYS.responses)).toBe(stored);
    // The store still works after the failed action.
    store.dispatch(setResponse({ subject: 1, section: 0, question: 0, response: 'C' }));
    expect(store.getState().exam.responses[1][0][0].answer).toBe('C');
  });

  it('a write refused by full storage fails the action and keeps the previous value', () => {
    const store = makeStore();
    store.dispatch(setResponses(responses()));
    store.dispatch(setExam({ name: 'Old', time: 100 }));
    fillStorage();
    const before = store.getState().exam;
    const big = 'y'.repeat(200_000);

    expect(() => store.dispatch(setExam({ name: big, time: 50 }))).toThrow();
    expect(store.getState().exam).toBe(before);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.exam)!)).toEqual({ name: 'Old', time: 100 });
    expect(localStorage.getItem(STORAGE_KEYS.time)).toBe('100');
  });
});

describe('replaceExamRecords', () => {
  const paperOf = (id: string, name = 'Maths') => [{ id, subject: { id: 'm', name }, sections: [] }];
  const storedTexts = () =>
    Object.fromEntries(['exam', 'questions', 'responses', 'time', 'result'].map((k) => [k, localStorage.getItem(k)]));

  it('writes the records together, time from the record unless given, result only when given', () => {
    const store = makeStore();
    store.dispatch(setResult({ grades: [{ id: 'old' }] }));
    store.dispatch(setResponses(responses()));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    store.dispatch(replaceExamRecords({ exam: { name: 'P', time: 900 }, questions: paperOf('p'), responses: [] }));
    expect(store.getState().exam.isDirty).toBe(false);
    expect(storedTexts()).toEqual({
      exam: '{"name":"P","time":900}',
      questions: JSON.stringify(paperOf('p')),
      responses: '[]',
      time: '900',
      result: '{"grades":[{"id":"old"}]}',
    });
    store.dispatch(
      replaceExamRecords({
        exam: { name: 'R', time: 50 },
        questions: [],
        responses: [],
        time: 42,
        result: [],
        absentKeys: ['result'],
      }),
    );
    expect(store.getState().exam).toMatchObject({ exam: { name: 'R' }, time: 42, result: [] });
    expect(localStorage.getItem('time')).toBe('42');
    expect(localStorage.getItem('result')).toBeNull();
  });

  it('changes neither slice nor storage when storage refuses one of the writes', () => {
    const store = makeStore();
    store.dispatch(
      replaceExamRecords({
        exam: { name: 'Real', sessionId: 's', time: 60 },
        questions: paperOf('r'),
        responses: responses(),
      }),
    );
    const before = storedTexts();
    const slice = store.getState().exam;
    fillStorage();
    // The record is small enough to fit where the old one was; the questions are not.
    const attempt = () =>
      store.dispatch(
        replaceExamRecords({
          exam: { name: 'P', time: 9 },
          questions: paperOf('p', 'x'.repeat(300_000)),
          responses: [],
        }),
      );
    expect(attempt).toThrow();
    expect(storedTexts()).toEqual(before);
    expect(store.getState().exam).toBe(slice);
  });
});

describe('actions that write several keys write all of them or none', () => {
  const session = { name: 'Maths', sessionId: 'sess-1', time: 900, initialTime: 1200, timeUsedSecs: 300 };
  const snapshot = () => {
    const keys: Record<string, string | null> = {};
    for (let i = 0; i < localStorage.length; i++)
      keys[localStorage.key(i)!] = localStorage.getItem(localStorage.key(i)!);
    return keys;
  };

  /** Local storage that refuses its n-th write from now on (counting from 1), as a full one does. */
  function refuseWrite(n: number) {
    const write = Storage.prototype.setItem;
    let count = 0;
    return vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
      count += 1;
      if (count === n) throw new DOMException('full', 'QuotaExceededError');
      write.call(this, key, value);
    });
  }

  it.each([
    ['setExam, first write (exam)', 1, () => setExam({ ...session, time: 50 })],
    ['setExam, second write (time)', 2, () => setExam({ ...session, time: 50 })],
    ['setResponses, first write (responses)', 1, () => setResponses([])],
    ['setResponses, second write (its mark)', 2, () => setResponses([])],
  ])('%s refused: slice and storage stay as they were', (_label, n, action) => {
    const store = makeStore();
    store.dispatch(setExam(session));
    store.dispatch(setResponses(responses()));
    const state = store.getState().exam;
    const stored = snapshot();
    const spy = refuseWrite(n);
    try {
      expect(() => store.dispatch(action())).toThrow('full');
    } finally {
      spy.mockRestore();
    }
    expect(store.getState().exam).toBe(state);
    expect(snapshot()).toEqual(stored);
    // ... and a store started from storage now agrees with the one that is running.
    const { exam, time, responses: list } = makeStore().getState().exam;
    expect({ exam, time, responses: list }).toEqual({ exam: state.exam, time: state.time, responses: state.responses });
  });

  it('a key written afresh by a failed action is removed again', () => {
    const store = makeStore();
    const spy = refuseWrite(2);
    try {
      expect(() => store.dispatch(setExam({ name: 'First', time: 60 }))).toThrow('full');
    } finally {
      spy.mockRestore();
    }
    expect(localStorage.getItem(STORAGE_KEYS.exam)).toBeNull();
    expect(store.getState().exam.exam).toEqual({});
  });
});

describe('the mark beside the stored responses', () => {
  const session = { name: 'Maths', sessionId: 'sess-1', time: 900, initialTime: 1200, timeUsedSecs: 300 };
  const mark = () => storedJson(STORAGE_KEYS.responsesMark);

  it('records the session, its whole time used and the answers changed since the last confirmed save', () => {
    const store = makeStore();
    store.dispatch(setExam(session));
    store.dispatch(setResponses(responses()));
    // 300 used before the record was set, 1200 - 900 counted here since.
    expect(mark()).toEqual({ sessionId: 'sess-1', timeUsedSecs: 600, changed: [] });
    store.dispatch(setTimeLeft(880));
    const clock = vi.spyOn(Date, 'now');
    clock.mockReturnValue(1_000);
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    clock.mockReturnValue(2_000);
    store.dispatch(setResponse({ subject: 1, section: 0, question: 0, response: 'C' }));
    clock.mockReturnValue(3_000);
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'B' }));
    clock.mockRestore();
    // Each changed answer keeps what it was before its first change here (the server's, as
    // known), and when it last changed here.
    expect(mark()).toEqual({
      sessionId: 'sess-1',
      timeUsedSecs: 620,
      changed: ['q1', 'q3'],
      base: { q1: null, q3: null },
      changedAt: { q1: 3_000, q3: 2_000 },
    });
    // A save that carried q1 as "A" (changed again since) and q3: only q1 stays, with its time.
    store.dispatch(answersSaved({ sessionId: 'sess-1', sent: { q1: 'A', q3: 'C' } }));
    expect(mark()).toEqual({
      sessionId: 'sess-1',
      timeUsedSecs: 620,
      changed: ['q1'],
      base: { q1: 'A' },
      changedAt: { q1: 3_000 },
    });
    store.dispatch(setDirty(false));
    expect(mark()).toEqual({ sessionId: 'sess-1', timeUsedSecs: 620, changed: [] });
    expect(store.getState().exam.responsesMark).toEqual(mark());
  });

  it.each([
    ['unsaved answers of the exam on record', 'sess-1', ['q1'], true],
    ['saved answers', 'sess-1', [], false],
    ['unsaved answers of another session', 'sess-0', ['q1'], false],
  ])('after a restart, %s leave the slice unsaved: %s', (_label, markSession, changed, dirty) => {
    localStorage.setItem(STORAGE_KEYS.exam, JSON.stringify(session));
    localStorage.setItem(
      STORAGE_KEYS.responsesMark,
      JSON.stringify({ sessionId: markSession, timeUsedSecs: 1, changed }),
    );
    expect(makeStore().getState().exam.isDirty).toBe(dirty);
  });

  it('a damaged mark is no mark', () => {
    localStorage.setItem(STORAGE_KEYS.exam, JSON.stringify(session));
    localStorage.setItem(STORAGE_KEYS.responsesMark, '{"sessionId":"sess-1","timeUsedSecs":5,"changed":"q1"}');
    const { responsesMark, isDirty } = makeStore().getState().exam;
    expect({ responsesMark, isDirty }).toEqual({ responsesMark: null, isDirty: false });
  });
});

describe('clearing', () => {
  const unrelated = {
    [STORAGE_KEYS.token]: 'tok',
    [STORAGE_KEYS.student]: '{"id":"st1"}',
    [STORAGE_KEYS.calcMemory]: '42',
    [STORAGE_KEYS.studentNotes]: '<p>note</p>',
    [STORAGE_KEYS.examBackupBeforePractice]: '{"exam":{}}',
    [examPreferencesKey('st1')]: '{"autoAdvance":false}',
  };

  it('resetExam removes exactly the exam keys and empties the slice', () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'Chemistry', time: 60 }));
    store.dispatch(setExamQuestions([]));
    store.dispatch(setResponses(responses()));
    store.dispatch(setResult({ grades: [] }));
    for (const [key, value] of Object.entries(unrelated)) localStorage.setItem(key, value);

    store.dispatch(resetExam());

    for (const key of ['exam', 'questions', 'responses', 'responsesMark', 'result', 'time'])
      expect(localStorage.getItem(key)).toBeNull();
    for (const [key, value] of Object.entries(unrelated)) expect(localStorage.getItem(key)).toBe(value);
    expect(store.getState().exam).toEqual({
      exam: {},
      questions: [],
      responses: [],
      responsesMark: null,
      time: 0,
      result: [],
      paused: false,
      isDirty: false,
      lastSyncedAt: null,
    });
  });

  it('clearResult leaves no result in the slice or in storage', () => {
    const store = makeStore();
    store.dispatch(setResult({ grades: [{ id: 'old' }] }));
    store.dispatch(clearResult());
    expect(store.getState().exam.result).toEqual([]);
    expect(localStorage.getItem(STORAGE_KEYS.result)).toBeNull();
    expect(makeStore().getState().exam.result).toEqual([]);
  });

  it('logout clears every key of local storage and empties the student', () => {
    const store = makeStore();
    store.dispatch(setStudent({ id: 'st1' }));
    store.dispatch(setExam({ name: 'Chemistry', time: 60 }));
    for (const [key, value] of Object.entries(unrelated)) localStorage.setItem(key, value);
    localStorage.setItem(STORAGE_KEYS.calcLayout, '{"x":1}');

    store.dispatch(logout());

    expect(localStorage.length).toBe(0);
    expect(store.getState().student.student).toEqual({});
  });
});

describe('status and notification slices', () => {
  it('counts every setStatus and keeps the count through resetStatus', () => {
    const store = makeStore();
    for (let i = 0; i < 3; i++) store.dispatch(setStatus({ message: `try ${i}`, type: 'error' }));
    expect(store.getState().status).toEqual({ message: 'try 2', type: 'error', notify: true, retries: 3 });
    store.dispatch(resetStatus());
    expect(store.getState().status).toEqual({ message: '', type: '', notify: false, retries: 3 });
  });

  it('sets and resets the notice from a newNotification record', () => {
    const store = makeStore();
    store.dispatch(setNotification(newNotification('success', 'Saved')));
    expect(store.getState().notification).toEqual({ result: 'success', message: 'Saved', notify: true });
    store.dispatch(resetNotification());
    expect(store.getState().notification).toEqual({ result: '', message: '', notify: false });
  });
});
