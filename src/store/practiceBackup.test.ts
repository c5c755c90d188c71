import { makeStore } from './Store';
import { loadExamState, setExam, type ExamState } from './ExamStore';
import { needsPracticeBackup, readPracticeBackup, snapshotBeforePractice } from './practiceBackup';
import { STORAGE_KEYS } from './storageKeys';
import type { ExamRecord } from './types';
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
