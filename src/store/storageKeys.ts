// Every local-storage and session-storage key the page uses, in one place.
export const STORAGE_KEYS = {
  token: 'token',
  student: 'student',
  exam: 'exam',
  time: 'time',
  questions: 'questions',
  responses: 'responses',
  /** Beside `responses`: which session they belong to, and whether they are newer than the server's. */
  responsesMark: 'responsesMark',
  /** Answers given since `responses` was last written whole (see recentAnswers.ts). */
  recentAnswers: 'recentAnswers',
  result: 'result',
  examBackupBeforePractice: 'examBackupBeforePractice',
  calcExpr: 'calcExpr',
  calcResult: 'calcResult',
  calcMemory: 'calcMemory',
  calcAngleMode: 'calcAngleMode',
  calcLayout: 'calcLayout',
  studentNotes: 'studentNotes',
  noteLayout: 'noteLayout',
  /** The student whose calculator and notes are stored (see scratchOwner.ts). */
  scratchOwner: 'scratchOwner',
} as const;

/** Per-student exam preferences: `examPreferences:{studentId}`. */
export const examPreferencesKey = (studentId: string | number) => `examPreferences:${studentId}`;

/** Per-student preference changes the server has not accepted yet, sent again later. */
export const unsentPreferencesKey = (studentId: string | number) => `examPreferencesUnsent:${studentId}`;

/** Session storage: set to "1" once the student was asked about moving on automatically. */
export const autoAdvanceAskedKey = (sessionId?: string | null) => `autoAdvanceAsked:${sessionId || 'practice'}`;

/** The keys `resetExam` removes, and nothing else. */
export const EXAM_KEYS = [
  STORAGE_KEYS.exam,
  STORAGE_KEYS.questions,
  STORAGE_KEYS.responses,
  STORAGE_KEYS.responsesMark,
  STORAGE_KEYS.result,
  STORAGE_KEYS.time,
] as const;

/** One of the five keys that hold the exam being taken (each named as its slice field). */
export type ExamKey = (typeof EXAM_KEYS)[number];
