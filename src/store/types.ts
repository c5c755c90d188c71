// Shapes of the records the store keeps. Server records carry more fields than the
// client reads; the index signatures keep them whole.

export interface Target {
  subject: number;
  section: number;
  question: number;
}

export interface ExamRecord {
  name?: string;
  instructions?: string;
  examId?: string;
  type?: string;
  examTypeId?: string;
  typeSettings?: Record<string, any> | null;
  cass?: any;
  term?: any;
  settings?: Record<string, any> | null;
  questionIds?: string[];
  time?: number;
  initialTime?: number;
  sessionId?: string;
  minBriefingWaitSecs?: number;
  lastTarget?: Target;
  practiceMode?: boolean;
  practiceKind?: string;
  subjectId?: string;
  timed?: boolean;
  [key: string]: any;
}

export interface Question {
  id: string;
  question: string;
  options: string[];
  questionType: string;
  points?: number;
  compulsory?: boolean;
  section?: any;
  difficulty?: any;
  image?: string | null;
  topic?: any;
  video?: string | null;
  [key: string]: any;
}

export interface Section {
  id: string;
  name?: string;
  instructions?: string;
  passage?: string | null;
  passageImage?: string | null;
  type?: string;
  electiveAnswerCount?: number | null;
  questions: Question[];
  [key: string]: any;
}

export interface SubjectBlock {
  id: string;
  instructions?: string;
  paper?: any;
  subject: { id: string; name: string; [key: string]: any };
  totalQuestions?: number;
  sections: Section[];
  [key: string]: any;
}

export interface ResponseEntry {
  subjectId: string;
  sectionId: string;
  id: string;
  answer: string | null;
}

export type ResponseList = ResponseEntry[][][];

export interface StudentRecord {
  id?: string;
  studentId?: string;
  firstName?: string;
  lastName?: string;
  image?: string | null;
  dob?: string | null;
  sex?: string | null;
  department?: string | null;
  class?: any;
  subjects?: any[];
  isExternalCandidate?: boolean;
  hasSeenExamGuide?: boolean;
  school?: any;
  [key: string]: any;
}

/** Until a hand-in returns, the result is an empty list; screens test for `grades`. */
export type ResultRecord =
  { grades?: any[]; timeTaken?: number; review?: any; responses?: any; [key: string]: any } | any[];
