// Shapes of the two dashboard replies, as far as the dashboard reads them.
import type { AccessSettings, ExamWideSettings, IdRef, NamedRef, PaperTypeSettings } from '../../store/types';

export type IdRecord = IdRef;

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
  settings?: PaperTypeSettings | null;
}

export type ExamAccess = AccessSettings;

/** The exam query's reply. */
export interface ExamInfo {
  id: string;
  name?: string | null;
  instructions?: string | null;
  isFinalized?: boolean | null;
  acceptResponses?: boolean | null;
  /** "INTERNAL" or "ENTRANCE". */
  examCategory?: string | null;
  targetClass?: string | null;
  cass?: NamedRef | null;
  term?: NamedRef | null;
  settings?: ExamWideSettings | null;
  types?: ExamPaperType[] | null;
}

/** The dashboard's form of existingSession: everything needed to judge the attempts left. */
export interface ExistingSession {
  sessionId?: string;
  status?: string | null;
  attemptNumber?: number | null;
  timeAllowedSecs?: number | null;
  extraTimeSecs?: number | null;
  timeUsedSecs?: number | null;
  responses?: Array<{
    subjectId?: string | null;
    sectionId?: string | null;
    id: string;
    answer?: string | null;
  }> | null;
  lastTarget?: { subject: number; section: number; question: number } | null;
  override?: { extraTime?: number | null; attemptLimit?: number | null; allowAccess?: boolean | null } | null;
}
