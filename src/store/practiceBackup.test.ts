import { makeStore } from './Store';
import { loadExamState, replaceExamRecords, setExam, setResponse, setResponses, type ExamState } from './ExamStore';
import { needsPracticeBackup, readPracticeBackup, recordsFromBackup, snapshotBeforePractice } from './practiceBackup';
import { STORAGE_KEYS } from './storageKeys';
import type { ExamRecord, ResponseList } from './types';
import { fillStorage } from '../test/fillStorage';

const KEY = STORAGE_KEYS.examBackupBeforePractice;
const slice = (exam: ExamRecord | null): ExamState => ({ ...loadExamState(), exam });

describe('which slice is backed up', () => {
  it.each([
    ['a fresh slice', {}, false],
    ['a null record', null, false],
    ["the dashboard's record (no session yet)", { name: 'Maths', examTypeId: 't' }, false],
    ['a real exam with a session', { name: 'Maths', sessionId: 's1' }, true],
    ['a record that says practice is off', { name: 'Maths', sessionId: 's1', practiceMode: false }, true],
    ['practice data', { name: 'Practice Exam', practiceMode: true }, false],
    ['practice data that somehow carries a session', { name: 'P', sessionId: 's1', practiceMode: true }, false],
  ])('%s: %s', (_what, exam, backedUp) => {
    expect(needsPracticeBackup(slice(exam))).toBe(backedUp);
    expect(snapshotBeforePractice(slice(exam))).toBe(backedUp);
    expect(localStorage.getItem(KEY) !== null).toBe(backedUp);
  });

  it('keeps the whole slice and notes which exam keys storage did not hold', () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'Maths', sessionId: 's1', time: 600 }));
    snapshotBeforePractice(store.getState().exam);
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({
      ...store.getState().exam,
      absentKeys: ['questions', 'responses', 'responsesMark', 'result'],
    });
  });

  it('a refused write throws and leaves the earlier backup as it was', () => {
    localStorage.setItem(KEY, '{"exam":{"sessionId":"first"},"questions":[],"responses":[]}');
    fillStorage();
    const big: ExamRecord = { name: 'x'.repeat(200_000), sessionId: 's2' };
    expect(() => snapshotBeforePractice(slice(big))).toThrow();
    expect(readPracticeBackup()?.exam?.sessionId).toBe('first');
  });
});

describe('reading the backup', () => {
  it.each([
    ['not JSON', '{"exam":'],
    ['JSON of another shape', '[1,2,3]'],
    ['a record without its lists', '{"exam":{"sessionId":"s"}}'],
    ['keys that are not exam keys', '{"exam":{},"questions":[],"responses":[],"absentKeys":["token"]}'],
  ])('a backup that is %s counts as none and is removed', (_what, text) => {
    localStorage.setItem(KEY, text);
    expect(readPracticeBackup()).toBeNull();
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it('no backup is none; a good one is returned and stays until the exam is back', () => {
    expect(readPracticeBackup()).toBeNull();
    const text =
      '{"exam":{"sessionId":"s"},"questions":[],"responses":[],"time":5,"result":[],"absentKeys":["result"]}';
    localStorage.setItem(KEY, text);
    expect(readPracticeBackup()).toEqual(JSON.parse(text));
    expect(localStorage.getItem(KEY)).toBe(text);
  });
});

describe('answers given since the list was last written whole', () => {
  /** Every key of local storage but the backup's own, with its text. */
  const examKeys = () =>
    Object.fromEntries(
      Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)!)
        .filter((k) => k !== KEY)
        .map((k) => [k, localStorage.getItem(k)]),
    );
  const list = (): ResponseList => [
    [
      [
        { subjectId: 'm', sectionId: 's', id: 'q1', answer: null },
        { subjectId: 'm', sectionId: 's', id: 'q2', answer: null },
        { subjectId: 'm', sectionId: 's', id: 'q3', answer: null },
      ],
    ],
  ];
  /** A real exam whose last answers are still among the recent answers, as after a quick restart. */
  function answeredJustNow() {
    const first = makeStore();
    first.dispatch(setExam({ name: 'Maths', sessionId: 's1', time: 600 }));
    first.dispatch(setResponses(list()));
    first.dispatch(setResponse({ subject: 0, section: 0, question: 2, response: 'C' }));
    first.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    return makeStore();
  }

  it('go back beside the list exactly as storage held them, and the slice holds every answer', () => {
    const store = answeredJustNow();
    const before = examKeys();
    expect(before[STORAGE_KEYS.recentAnswers]).not.toBeUndefined();
    const answers = store.getState().exam.responses;
    expect(answers[0][0].map((e) => e.answer)).toEqual(['A', null, 'C']);

    snapshotBeforePractice(store.getState().exam);
    store.dispatch(
      replaceExamRecords({ exam: { name: 'Practice Exam', practiceMode: true }, questions: [], responses: [] }),
    );
    expect(localStorage.getItem(STORAGE_KEYS.recentAnswers)).toBeNull();
    store.dispatch(replaceExamRecords(recordsFromBackup(readPracticeBackup()!)));

    expect(examKeys()).toEqual(before);
    expect(store.getState().exam.responses).toEqual(answers);
    expect(makeStore().getState().exam.responses).toEqual(answers);
  });

  it("storage that does not hold the slice's answers: the slice's are backed up, with no recent answers", () => {
    const store = answeredJustNow();
    // Changed behind the store's back: storage and the slice disagree.
    localStorage.setItem(
      STORAGE_KEYS.recentAnswers,
      JSON.stringify([[0, 0, 1, { subjectId: 'm', sectionId: 's', id: 'q2', answer: 'Z' }]]),
    );
    snapshotBeforePractice(store.getState().exam);
    const backup = readPracticeBackup()!;
    expect(backup.recentAnswers).toBeUndefined();
    expect(backup.responses).toEqual(store.getState().exam.responses);
  });
});
