import { makeStore, type AppStore } from '../../store/Store';
import { setExam, setExamQuestions, setResponse, setResponses, setResult, setTimeLeft } from '../../store/ExamStore';
import { STORAGE_KEYS } from '../../store/storageKeys';
import { emptyResponses, paper } from '../../test/fixtures';
import { fillStorage } from '../../test/fillStorage';
import { tutorialRecords } from './practiceExam';
import {
  endAbandonedPractice,
  leavePractice,
  NO_ROOM_FOR_BACKUP,
  NO_ROOM_FOR_PRACTICE,
  startPractice,
} from './practiceRun';

const BACKUP = STORAGE_KEYS.examBackupBeforePractice;

/** Every key of local storage with its text, as the page left it. */
const storageNow = () =>
  Object.fromEntries(
    Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)!).map((k) => [
      k,
      localStorage.getItem(k),
    ]),
  );

/** A real exam part-way through, as the briefing and the exam screen leave it. */
function realExamInProgress(): AppStore {
  const store = makeStore();
  // Bigger than the tutorial, as real papers are: putting it back needs more room than practice took.
  const questions = paper([[2, 1]], () => ({ question: `<p>${'a long question '.repeat(100)}</p>` }));
  store.dispatch(setExam({ name: 'maths', sessionId: 'sess-1', examTypeId: 't1', time: 3600, initialTime: 3600 }));
  store.dispatch(setExamQuestions(questions));
  store.dispatch(setResponses(emptyResponses(questions)));
  store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'B' }));
  store.dispatch(setTimeLeft(3170));
  localStorage.setItem(STORAGE_KEYS.token, 'tok');
  return makeStore(); // as after a restart: the slice read back from storage
}

const start = (store: AppStore) => startPractice(store.dispatch, store.getState().exam, tutorialRecords());

describe('a real exam in progress and practice', () => {
  it('is backed up, replaced by the tutorial, and put back byte for byte on leaving', () => {
    const store = realExamInProgress();
    const before = storageNow();
    const slice = store.getState().exam;

    start(store);
    expect(store.getState().exam.exam).toMatchObject({ name: 'Practice Exam', practiceMode: true });
    expect(JSON.parse(localStorage.getItem(BACKUP)!)).toMatchObject({ exam: slice.exam, time: 3170 });

    // A second run (try again) and a hand-in leave the backup of the real exam alone.
    const backup = localStorage.getItem(BACKUP);
    store.dispatch(setResult({ grades: [{ id: 'practice-result', percentage: 67 }] }));
    start(store);
    expect(localStorage.getItem(BACKUP)).toBe(backup);

    expect(leavePractice(store.dispatch)).toBe('restored');
    expect(storageNow()).toEqual(before);
    expect(store.getState().exam).toMatchObject({
      exam: slice.exam,
      questions: slice.questions,
      responses: slice.responses,
      time: 3170,
      result: [],
    });
  });

  it('a student with no exam in progress gets no backup and empty records on leaving', () => {
    const store = makeStore();
    start(store);
    expect(localStorage.getItem(BACKUP)).toBeNull();
    expect(leavePractice(store.dispatch)).toBe('reset');
    expect(store.getState().exam).toMatchObject({ exam: {}, questions: [], responses: [], time: 0 });
    expect(storageNow()).toEqual({});
  });

  it('when the backup cannot be written, practice does not start and nothing changes', () => {
    const store = realExamInProgress();
    const slice = store.getState().exam;
    fillStorage();
    const before = storageNow();
    expect(() => start(store)).toThrow(NO_ROOM_FOR_BACKUP);
    expect(storageNow()).toEqual(before);
    expect(store.getState().exam).toBe(slice);
  });

  it('when the practice paper does not fit after the backup, the backup is dropped and nothing changes', () => {
    const store = realExamInProgress();
    const slice = store.getState().exam;
    const before = storageNow();
    const bigPaper = paper([[1]], () => ({ question: 'x'.repeat(3_600_000) }));
    const records = {
      exam: { name: 'P', practiceMode: true, time: 60 },
      questions: bigPaper,
      responses: emptyResponses(bigPaper),
    };
    const filler = 'y'.repeat(1_500_000);
    localStorage.setItem('filler', filler); // room for the backup, none for the big paper
    expect(() => startPractice(store.dispatch, slice, records)).toThrow(NO_ROOM_FOR_PRACTICE);
    localStorage.removeItem('filler');
    expect(storageNow()).toEqual(before);
    expect(store.getState().exam).toBe(slice);
  });

  it('a refused write on leaving keeps the practice and the backup for the next try', () => {
    const store = realExamInProgress();
    const before = storageNow();
    start(store);
    const during = storageNow();
    const fillers = fillStorage();
    expect(() => leavePractice(store.dispatch)).toThrow();
    for (const key of fillers) localStorage.removeItem(key);
    expect(storageNow()).toEqual(during);
    expect(leavePractice(store.dispatch)).toBe('restored');
    expect(storageNow()).toEqual(before);
  });
});

describe('a window closed in the middle of practice', () => {
  it.each([
    ['/', true],
    ['/dashboard', true],
    ['/exam', false],
    ['/practice-result', false],
    ['/practice-setup', false],
  ])('starting again on %s puts the real exam back: %s', (path, ended) => {
    const store = realExamInProgress();
    const before = storageNow();
    start(store);
    const during = storageNow();
    const restarted = makeStore();
    endAbandonedPractice(restarted.dispatch, restarted.getState().exam, path);
    expect(storageNow()).toEqual(ended ? before : during);
    expect(restarted.getState().exam.exam?.practiceMode).toBe(ended ? undefined : true);
  });

  it('leaves a real exam alone wherever the page starts', () => {
    const store = realExamInProgress();
    const before = storageNow();
    endAbandonedPractice(store.dispatch, store.getState().exam, '/');
    expect(storageNow()).toEqual(before);
  });
});
