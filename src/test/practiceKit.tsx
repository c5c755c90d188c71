// Shared set-up for the practice screens' tests: a real exam in progress in local storage, and
// the screens mounted in a router whose history can be inspected.
import type { ReactElement } from 'react';
import { MemoryRouter, Route, Routes, useLocation, useNavigate } from 'react-router-dom';
import { setExam, setExamQuestions, setResponse, setResponses, setTimeLeft } from '../store/ExamStore';
import { setStudent } from '../store/StudentStore';
import { makeStore, type AppStore } from '../store/Store';
import type { StudentRecord } from '../store/types';
import { emptyResponses, paper } from './fixtures';
import { renderWithStore } from './renderWithProviders';

export const STUDENT: StudentRecord = {
  id: 'stu-1',
  firstName: 'ada',
  lastName: 'obi',
  subjects: [
    { id: 'maths', name: 'Mathematics' },
    { id: 'eng', name: 'English Language' },
  ],
  class: { class: { id: 'c4', class: 3 } },
  school: { name: 'zama high', educationSystem: { classes: ['JSS 1', 'JSS 2', 'JSS 3', 'SSS 1'] } },
};

/** Every key of local storage with its text. */
export const storageNow = () =>
  Object.fromEntries(
    Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)!).map((k) => [
      k,
      localStorage.getItem(k),
    ]),
  );

/** A signed-in student part-way through a real exam, read back from storage as after a restart. */
export function storeWithRealExam(student: StudentRecord = STUDENT): AppStore {
  const store = makeStore();
  const questions = paper([[2]]);
  store.dispatch(setStudent(student));
  store.dispatch(setExam({ name: 'maths', sessionId: 'sess-1', examTypeId: 't1', time: 3600, initialTime: 3600 }));
  store.dispatch(setExamQuestions(questions));
  store.dispatch(setResponses(emptyResponses(questions)));
  store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'B' }));
  store.dispatch(setTimeLeft(3000));
  localStorage.setItem('token', 'tok');
  // The page went away (a restart): its answer list is written whole as it goes.
  window.dispatchEvent(new Event('pagehide'));
  return makeStore();
}

/** Shows the path, and steps back in history when pressed. */
function Where() {
  const location = useLocation();
  const navigate = useNavigate();
  return (
    <button type="button" onClick={() => navigate(-1)}>
      at {location.pathname}
    </button>
  );
}

/** Mounts `screen` at `path`, with `before` as the history entry under it; other paths show "at …". */
export function mountPracticeScreen(store: AppStore, path: string, screen: ReactElement, before = '/dashboard') {
  return renderWithStore(
    <MemoryRouter
      initialEntries={[before, path]}
      initialIndex={1}
      future={{ v7_startTransition: true, v7_relativeSplatPath: true }}
    >
      <Routes>
        <Route path={path} element={screen} />
        <Route path="*" element={<Where />} />
      </Routes>
    </MemoryRouter>,
    store,
  );
}
