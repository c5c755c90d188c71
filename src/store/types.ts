// Shapes of the records the store keeps, with the fields the server's selections give them
// (components/query/operations.ts) and the fields the page itself adds. Server values that may
// be missing are optional or nullable; nothing here is typed loosely. The settings' shapes are in
// settingsTypes.ts, and are exported from here too.
import type { ExamWideSettings, PaperTypeSettings } from './settingsTypes';
import type { ExamKey } from './storageKeys';

export type * from './settingsTypes';

/** A position in the paper as the student sees it: three zero-based indexes. */
export interface Target {
  subject: number;
  section: number;
  question: number;
}

/** An id with an optional display name (`cass`, `term`). */
export interface NamedRef {
  id: string;
  name?: string | null;
}

export interface IdRef {
  id: string;
}

// ---- The exam slice ------------------------------------------------------------------------

/**
 * The exam record, built in stages: the dashboard's choice (or a code candidate's `examMeta`),
 * then the briefing's session fields, then live time extensions; practice has its own form.
 */
export interface ExamRecord {
  name?: string;
  instructions?: string | null;
  examId?: string | null;
  type?: string;
  examTypeId?: string | null;
  typeSettings?: PaperTypeSettings | null;
  cass?: NamedRef | null;
  term?: NamedRef | null;
  settings?: ExamWideSettings | null;
  questionIds?: string[];
  /** Seconds remaining when the record was stored; the slice's `time` is the live figure. */
  time?: number;
  /** The whole allowed duration: `initialTime - time` is the time used. */
  initialTime?: number;
  /** None in practice: the exam screen then sends no save, violation or hand-in. */
  sessionId?: string | null;
  /**
   * The server's time used for the session when `initialTime` was set, so that
   * `timeUsedSecs + initialTime - time` is the session's whole time used, on the server's scale.
   */
  timeUsedSecs?: number;
  /** The invigilator's extra time that `initialTime` already includes. */
  extraTimeSecs?: number;
  minBriefingWaitSecs?: number;
  lastTarget?: Target;
  practiceMode?: boolean;
  practiceKind?: string;
  subjectId?: string;
  timed?: boolean;
}

export interface Question {
  id: string;
  /** HTML. */
  question: string;
  /** Option texts, HTML allowed; the chosen one is stored as the answer. */
  options: string[];
  /** "MCQ" and "TRUE_FALSE" are objective; every other type is answered in writing. */
  questionType: string;
  points?: number | null;
  /** Exactly false marks an elective question. */
  compulsory?: boolean | null;
  /** The id of the section that holds the question. */
  section?: string | null;
  difficulty?: string | null;
  image?: string | null;
  topic?: string | null;
  video?: string | null;
}

export interface Section {
  id: string;
  name?: string | null;
  instructions?: string | null;
  passage?: string | null;
  passageImage?: string | null;
  type?: string | null;
  electiveAnswerCount?: number | null;
  questions: Question[];
}

/** One paper entry of the question list: a subject's paper with its sections. */
export interface SubjectBlock {
  id: string;
  instructions?: string | null;
  paper?: string | null;
  subject: { id: string; name: string };
  totalQuestions?: number | null;
  sections: Section[];
}

export interface ResponseEntry {
  subjectId: string;
  sectionId: string;
  /** The question's id. */
  id: string;
  /** Null until answered; the empty text after "Clear answer". */
  answer: string | null;
}

/** Parallel to the question list: subject, then section, then question. */
export type ResponseList = ResponseEntry[][][];

/**
 * What the stored responses are a copy of, kept beside them under its own key: the session,
 * the session's time used when they last changed, and the questions whose answers changed since
 * the server last confirmed a save (none: the server has them all). A resumed session compares
 * it with the server's copy to keep the newer one.
 */
export interface ResponsesMark {
  sessionId: string | null;
  timeUsedSecs: number;
  changed: string[];
  /**
   * For each changed question: the answer the server held for it as this computer last knew
   * (from the resume's copy or the last save it took). Still the server's answer at resume, the
   * change here is the newer one; another, and another computer answered it since. Marks stored
   * before this was kept have none, and a question without one is decided by time used.
   */
  base?: Record<string, string | null>;
  /**
   * For each changed question: when it last changed here, in milliseconds on the wall clock
   * (`Date.now()`), so that how long ago it was still tells after a reload or a restart. Marks
   * stored before this was kept have none: such a change's time is not known.
   */
  changedAt?: Record<string, number>;
}

/** One subject's line of a hand-in's grades. */
export interface GradeEntry {
  /** The paper entry's id. */
  id: string;
  attempts?: number | null;
  subject?: { name?: string | null } | null;
  /** Null when the exam withholds scores or they are not released yet. */
  percentage?: number | null;
  totalPoints?: number | null;
  totalQuestions?: number | null;
}

/** One question of a real exam's review. */
export interface ReviewEntry {
  id: string;
  subjectName?: string | null;
  paper?: string | null;
  sectionName?: string | null;
  number?: number | null;
  question?: string | null;
  questionType?: string | null;
  options?: string[] | null;
  studentAnswer?: string | null;
  answered?: boolean | null;
  correctAnswer?: string | null;
  explanation?: string | null;
  feedback?: string | null;
  isCorrect?: boolean | null;
  score?: number | null;
  maxScore?: number | null;
  pending?: boolean | null;
}

/** One question of a generated practice paper's marking. */
export interface PracticeMarking {
  id: string;
  question?: string | null;
  questionType?: string | null;
  studentAnswer?: string | null;
  correctAnswer?: string | null;
  isCorrect?: boolean | null;
  explanation?: string | null;
  points?: number | null;
}

/** What a hand-in returned: `review` for a real exam, `responses` for a generated practice paper. */
export interface ResultRecord {
  grades?: GradeEntry[];
  timeTaken?: number | null;
  review?: ReviewEntry[];
  responses?: PracticeMarking[];
}

/** Until a hand-in returns, the slice holds an empty list, which has no `grades`. */
export type StoredResult = ResultRecord | [];

// ---- The student slice ---------------------------------------------------------------------

/** A paper type of the school's running exam, as sign-in lists it. */
export interface ActiveExamType {
  id: string;
  timeAllowed?: number | null;
  type?: string | null;
}

/** The exam the school runs now (sign-in's `activeExam` or `activeEntranceExam`). */
export interface ActiveExam {
  id: string;
  instructions?: string | null;
  targetClass?: string | null;
  settings?: { access?: { allowedClasses?: IdRef[] | null } | null } | null;
  types?: ActiveExamType[] | null;
}

export interface SchoolRecord {
  id?: string;
  name?: string | null;
  branding?: { logo?: string | null } | null;
  educationSystem?: { classes?: string[] | null } | null;
  activeExam?: ActiveExam | null;
  activeEntranceExam?: ActiveExam | null;
}

/** The student's class: `class.class` is an index into the school's class names. */
export interface StudentClass {
  section?: string | null;
  class?: { id?: string | null; class?: number | null } | null;
}

/** The signed-in student, kept whole as sign-in or code redemption returned it. */
export interface StudentRecord {
  id?: string;
  studentId?: string;
  firstName?: string | null;
  lastName?: string | null;
  image?: string | null;
  dob?: string | null;
  sex?: string | null;
  department?: string | null;
  class?: StudentClass | null;
  subjects?: Array<{ id: string; name?: string | null }> | null;
  isExternalCandidate?: boolean | null;
  hasSeenExamGuide?: boolean | null;
  school?: SchoolRecord | null;
}

/** An answer's place in the list (subject, section, question) and its entry there. */
export type RecentAnswer = [subject: number, section: number, question: number, entry: ResponseEntry];

/** A whole paper's records, put in place together (practice in, the real exam back). */
export interface ExamRecords {
  exam: ExamRecord | null;
  questions: SubjectBlock[];
  /** The answer list as written whole; `recentAnswers` go into it. */
  responses: ResponseList;
  /**
   * Answers given after `responses` was written whole, stored beside it as they were (the copy of
   * an exam in progress put back); left out, none.
   */
  recentAnswers?: RecentAnswer[];
  /** Left out or null, the responses carry no mark (nothing of theirs is unsaved). */
  responsesMark?: ResponsesMark | null;
  /** Seconds remaining; left out, the exam record's own `time`, as `setExam` does. */
  time?: number;
  /** Left out, the stored result stays as it is. */
  result?: StoredResult;
  /** Keys to leave absent from local storage (their fields still take the values given). */
  absentKeys?: readonly ExamKey[];
}
