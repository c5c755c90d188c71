// The settings an exam and its paper types carry (`settings`, `typeSettings`), as the server's
// selections give them. Every flag may be absent or null: the readers apply the defaults.
import type { IdRef } from './types';

export interface TimingSettings {
  durationMode?: string | null;
  lateEntryAllowed?: boolean | null;
  lateEntryGracePeriod?: number | null;
  autoSubmitOnEnd?: boolean | null;
  minBriefingWaitSecs?: number | null;
}

export interface AccessSettings {
  maxAttempts?: number | null;
  requireApproval?: boolean | null;
  restrictIfFeesOwed?: boolean | null;
  allowedClasses?: IdRef[] | null;
  allowedStudents?: IdRef[] | null;
  excludedStudents?: IdRef[] | null;
}

export interface BehaviorSettings {
  shuffleQuestions?: boolean | null;
  shuffleOptions?: boolean | null;
  showOneQuestionAtATime?: boolean | null;
  allowBackNavigation?: boolean | null;
  randomizePerStudent?: boolean | null;
}

export interface GradingSettings {
  releaseMode?: string | null;
  showScore?: boolean | null;
  showCorrectAnswers?: boolean | null;
  showStudentAnswers?: boolean | null;
}

export interface SecuritySettings {
  preventTabSwitch?: boolean | null;
  preventCopyPaste?: boolean | null;
  fullscreenMode?: boolean | null;
  trackFocusLoss?: boolean | null;
  maxViolations?: number | null;
  autoSubmitOnViolation?: boolean | null;
}

export interface MonitoringSettings {
  allowPause?: boolean | null;
  allowResume?: boolean | null;
  allowForceSubmit?: boolean | null;
  allowTimeExtension?: boolean | null;
}

/** The exam-wide settings (`settings`). */
export interface ExamWideSettings {
  timing?: TimingSettings | null;
  access?: AccessSettings | null;
  behavior?: BehaviorSettings | null;
  grading?: GradingSettings | null;
  security?: SecuritySettings | null;
  monitoring?: MonitoringSettings | null;
}

/** A paper type's own settings (`typeSettings`); a value that is set wins over the exam-wide one. */
export interface PaperTypeSettings {
  navigation?: { allowBackNavigation?: boolean | null; showOneQuestionAtATime?: boolean | null } | null;
  randomization?: {
    shuffleSubjects?: boolean | null;
    shuffleSections?: boolean | null;
    shuffleQuestions?: boolean | null;
    shuffleOptions?: boolean | null;
  } | null;
  submission?: { autoSubmitOnTimeUp?: boolean | null } | null;
}
