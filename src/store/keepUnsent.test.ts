// A paper's unsent answers outlive whatever comes between: another paper, practice, a sign-out or
// another student. They are kept for their student and session only, and go back into that
// session's paper at its next briefing.
import { makeStore } from './Store';
import { answersSaved, replaceExamRecords, resetExam, setExam, setResponse, setResponses } from './ExamStore';
import { logout, setStudent } from './StudentStore';
import { readUnsentAnswers, unsentAnswersKey } from './unsentAnswers';
import { STORAGE_KEYS } from './storageKeys';
import { resumeAnswers } from '../components/exam/shuffle/resumeAnswers';
import type { ResponseList, SubjectBlock } from './types';

const CONTENT: SubjectBlock[] = [
  {
    id: 'p1',
    subject: { id: 'math', name: 'Maths' },
    sections: [{ id: 's1', questions: [{ id: 'q1' }, { id: 'q2' }] }],
  } as SubjectBlock,
];
const fresh = (): ResponseList => [
  [
    [
      { subjectId: 'p1', sectionId: 's1', id: 'q1', answer: null },
      { subjectId: 'p1', sectionId: 's1', id: 'q2', answer: 'saved' },
    ],
  ],
];

/** Student stu-1 in session sess-1 with "A" for q1 not yet on the server. */
function sitting() {
  localStorage.clear();
  const store = makeStore();
  store.dispatch(setStudent({ id: 'stu-1', firstName: 'ada' }));
  store.dispatch(setExam({ name: 'Maths', sessionId: 'sess-1', time: 600, initialTime: 600 }));
  store.dispatch(setResponses(fresh()));
  store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
  return store;
}

type Store = ReturnType<typeof sitting>;
const KEY = unsentAnswersKey('stu-1', 'sess-1');

describe('unsent answers when other records take their place', () => {
  it.each<[string, (store: Store) => void]>([
    ['another paper chosen on the dashboard', (s) => void s.dispatch(setExam({ name: 'English', questionIds: ['e'] }))],
    [
      'practice opened',
      (s) =>
        void s.dispatch(
          replaceExamRecords({ exam: { name: 'Practice', practiceMode: true }, questions: [], responses: [] }),
        ),
    ],
    ['the exam records reset', (s) => void s.dispatch(resetExam())],
    [
      'another student signing in without a sign-out between (the window closed), then taking a paper',
      (s) => {
        s.dispatch(setStudent({ id: 'stu-2', firstName: 'tunde' }));
        s.dispatch(setExam({ name: 'Maths', sessionId: 'sess-9', time: 600, initialTime: 600 }));
      },
    ],
    [
      'a sign-out, then another student',
      (s) => {
        s.dispatch(logout());
        s.dispatch(resetExam());
        s.dispatch(setStudent({ id: 'stu-2', firstName: 'tunde' }));
        s.dispatch(setExam({ name: 'Maths', sessionId: 'sess-9', time: 600, initialTime: 600 }));
      },
    ],
  ])('after %s, are kept for that student and session and come back at its next briefing', (_label, between) => {
    const store = sitting();
    between(store);
    expect(readUnsentAnswers('stu-1', 'sess-1')).toEqual([
      {
        subjectId: 'p1',
        sectionId: 's1',
        id: 'q1',
        answer: 'A',
        base: null,
        changedAt: expect.any(Number),
        countedSecs: expect.any(Number),
        number: 1,
      },
    ]);
    expect(readUnsentAnswers('stu-2', 'sess-1')).toEqual([]);

    // The student opens the session again: the server has q1 empty and q2 saved.
    const server = { sessionId: 'sess-1', responses: [{ id: 'q2', answer: 'saved' }] };
    const resumed = resumeAnswers(CONTENT, server, {
      responses: [],
      mark: null,
      kept: readUnsentAnswers('stu-1', 'sess-1'),
    });
    expect(resumed.responses[0][0].map((e) => e.answer)).toEqual(['A', 'saved']);
    expect(resumed.changed).toEqual(['q1']);
    // Put in place, they are the paper's own unsent answers again; the extra copy goes.
    store.dispatch(setStudent({ id: 'stu-1', firstName: 'ada' }));
    store.dispatch(
      replaceExamRecords({
        exam: { name: 'Maths', sessionId: 'sess-1', time: 500, initialTime: 500 },
        questions: CONTENT,
        responses: resumed.responses,
        responsesMark: { sessionId: 'sess-1', timeUsedSecs: 100, changed: resumed.changed },
      }),
    );
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(store.getState().exam.isDirty).toBe(true);
  });

  it('keeps nothing once the server has the answers', () => {
    const store = sitting();
    store.dispatch(answersSaved({ sessionId: 'sess-1', sent: { q1: 'A', q2: 'saved' } }));
    store.dispatch(logout());
    store.dispatch(resetExam());
    expect(localStorage.length).toBe(0);
  });

  it('a sign-out clears everything else, the notes and calculator included', () => {
    const store = sitting();
    localStorage.setItem('studentNotes', '<p>mine</p>');
    localStorage.setItem('calcMemory', '42');
    store.dispatch(logout());
    expect(Object.keys({ ...localStorage })).toEqual([KEY]);
  });

  it("a crash right after the next student's record is written leaves the answers under their own student only", () => {
    const store = sitting();
    // What storage holds the moment the next student's record is written.
    let atCrash: Record<string, string> | null = null;
    const write = Storage.prototype.setItem;
    const spy = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
      write.call(this, key, value);
      if (key === STORAGE_KEYS.student && atCrash === null) atCrash = { ...localStorage };
    });
    store.dispatch(setStudent({ id: 'stu-2', firstName: 'tunde' }));
    spy.mockRestore();

    // The page starts again from it, and the next student takes a paper.
    localStorage.clear();
    for (const [key, text] of Object.entries(atCrash!)) localStorage.setItem(key, text);
    const again = makeStore();
    expect(again.getState().student.student?.id).toBe('stu-2');
    again.dispatch(setExam({ name: 'English', sessionId: 'sess-9', time: 600, initialTime: 600 }));
    expect(readUnsentAnswers('stu-2', 'sess-1')).toEqual([]);
    expect(readUnsentAnswers('stu-1', 'sess-1').map((e) => e.answer)).toEqual(['A']);
  });
});
