// Named reads of the store. Render code uses them with `useAppSelector(selectX)`; timers and
// handlers that run later use the same ones through `useStoreReader` (store/hooks.ts), so both
// always see the store's current value and never a copy taken earlier.
import type { RootState } from './Store';
import type { ResponseList, SubjectBlock, Target } from './types';

// Stored "null" (valid JSON) reads as the empty list; one constant keeps the value stable.
const NO_QUESTIONS: SubjectBlock[] = [];
const NO_RESPONSES: ResponseList = [];

// ---- exam ----------------------------------------------------------------------------------

export const selectExam = (state: RootState) => state.exam.exam;
export const selectQuestions = (state: RootState) => state.exam.questions ?? NO_QUESTIONS;
export const selectResponses = (state: RootState) => state.exam.responses ?? NO_RESPONSES;
/** Which session the stored responses belong to, their time used, and whether they are unsaved. */
export const selectResponsesMark = (state: RootState) => state.exam.responsesMark;
/** Whole seconds remaining, as last persisted by the countdown or set with the exam record. */
export const selectTimeLeft = (state: RootState) => state.exam.time;
/** No time is left (nothing, zero or less stored): changes only when the time runs out or is added. */
export const selectTimeIsUp = (state: RootState): boolean => !((Number(state.exam.time) || 0) > 0);
export const selectPaused = (state: RootState) => state.exam.paused;
/** Answers changed since the last successful save. */
export const selectIsDirty = (state: RootState) => state.exam.isDirty;
export const selectLastSyncedAt = (state: RootState) => state.exam.lastSyncedAt;
export const selectResult = (state: RootState) => state.exam.result;
/** The whole exam slice: what a practice run backs up before replacing it. */
export const selectExamSlice = (state: RootState) => state.exam;
/** The exam records hold a practice run (the tutorial or a generated paper). */
export const selectIsPractice = (state: RootState) => state.exam.exam?.practiceMode === true;

/** The exam record's session id as text, or null (practice attempts have none). */
export const selectSessionId = (state: RootState): string | null => {
  const id = state.exam.exam?.sessionId;
  return id ? String(id) : null;
};

/** The stored answer at `position`: undefined when there is no such slot, null when unanswered. */
export const selectAnswer = (state: RootState, position: Target) =>
  selectAnswerAt(state, position.subject, position.section, position.question);
/** The same by indices: asked by each of a long paper's grid buttons on every change of the store. */
export const selectAnswerAt = (state: RootState, subject: number, section: number, question: number) =>
  selectResponses(state)[subject]?.[section]?.[question]?.answer;

// ---- student -------------------------------------------------------------------------------

export const selectStudent = (state: RootState) => state.student.student;
export const selectStudentId = (state: RootState): string | null => state.student.student?.id ?? null;
/** The school's class names; a student's class is an index into them. */
export const selectSchoolClasses = (state: RootState) => state.student.student?.school?.educationSystem?.classes;
/** The student's own class name: the school's class names at the student's class index, or null. */
export const selectStudentClassName = (state: RootState): string | null => {
  const index = state.student.student?.class?.class?.class;
  const classes = selectSchoolClasses(state);
  if (index === undefined || index === null || !Array.isArray(classes)) return null;
  const name = classes[Number(index)];
  return typeof name === 'string' && name !== '' ? name : null;
};
const NO_SUBJECTS: Array<{ id: string; name?: string | null }> = [];
/** The subjects the student is registered for. */
export const selectStudentSubjects = (state: RootState) => state.student.student?.subjects ?? NO_SUBJECTS;

// ---- layers --------------------------------------------------------------------------------

export const selectStatus = (state: RootState) => state.status;
export const selectNotification = (state: RootState) => state.notification;
