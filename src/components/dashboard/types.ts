// Shapes of the two dashboard replies, as far as the dashboard reads them.

export interface IdRecord {
  id: string;
  [key: string]: any;
}

export interface ExamPaper {
  id: string;
  paper?: string | null;
  totalQuestions?: number | null;
  subject?: { id: string; name?: string | null } | null;
}

export interface ExamPaperType {
  id: string;
  isActive?: boolean | null;
  timeAllowed?: number | null;
  type?: string | null;
  questions?: ExamPaper[] | null;
  settings?: Record<string, any> | null;
}

export interface ExamAccess {
  maxAttempts?: number | null;
  allowedClasses?: IdRecord[] | null;
  allowedStudents?: IdRecord[] | null;
  excludedStudents?: IdRecord[] | null;
  [key: string]: any;
}

export interface ExamInfo {
  id: string;
  name?: string | null;
  instructions?: string | null;
  examCategory?: string | null;
  cass?: any;
  term?: any;
  settings?: ({ access?: ExamAccess | null } & Record<string, any>) | null;
  types?: ExamPaperType[] | null;
  [key: string]: any;
}

export interface ExistingSession {
  sessionId?: string;
  status?: string | null;
  attemptNumber?: number | null;
  override?: { attemptLimit?: number | null; [key: string]: any } | null;
  [key: string]: any;
}
