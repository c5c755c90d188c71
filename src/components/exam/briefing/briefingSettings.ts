import type { ExamRecord, SubjectBlock } from '../../../store/types';

// The paper type's value when it is set (false included), else the exam-wide one.
const pick = (own: unknown, examWide: unknown) => (own !== null && own !== undefined ? own : examWide);

export interface BriefingDisplaySettings {
  /** The student cannot return to an earlier question or section. */
  noGoingBack: boolean;
  /** A whole section is shown on one page. */
  wholeSection: boolean;
  /** The paper is handed in automatically when time runs out. */
  autoSubmit: boolean;
}

export function briefingDisplaySettings(exam: ExamRecord | null | undefined): BriefingDisplaySettings {
  const nav = exam?.typeSettings?.navigation;
  const submission = exam?.typeSettings?.submission;
  const behav = exam?.settings?.behavior;
  const timing = exam?.settings?.timing;
  return {
    noGoingBack: pick(nav?.allowBackNavigation, behav?.allowBackNavigation) === false,
    wholeSection: pick(nav?.showOneQuestionAtATime, behav?.showOneQuestionAtATime) === false,
    autoSubmit: pick(submission?.autoSubmitOnTimeUp, timing?.autoSubmitOnEnd) !== false,
  };
}

/** The rules the exam will enforce, in the order the student reads them. */
export function briefingRules(exam: ExamRecord | null | undefined): string[] {
  const security = exam?.settings?.security ?? {};
  const { noGoingBack, wholeSection } = briefingDisplaySettings(exam);
  const rules: string[] = [];
  if (security.preventTabSwitch) rules.push('Switching tabs or minimising the window will be recorded as a violation.');
  if (security.preventCopyPaste) rules.push('Copy, paste, and right-click are disabled.');
  if (security.fullscreenMode) rules.push('The exam runs in fullscreen. Exiting fullscreen is a violation.');
  if (security.trackFocusLoss) rules.push('Leaving the exam window is tracked.');
  const max = security.maxViolations;
  if (max !== null && max !== undefined && max !== 0) {
    rules.push(
      `After ${max} ${max === 1 ? 'violation' : 'violations'}, ` +
        (security.autoSubmitOnViolation === true
          ? 'your exam will be automatically submitted.'
          : 'your exam will be flagged for review.'),
    );
  }
  if (noGoingBack) {
    rules.push(
      wholeSection ? 'You cannot go back to a previous section.' : 'You cannot go back to a previous question.',
    );
  }
  return rules;
}

export interface PaperRow {
  id: string;
  title: string;
  sectionsText: string;
  questionCount: number;
}

/** One row per paper entry: subject (and paper unless it is the general paper), sections, questions. */
export function paperRows(questions: readonly SubjectBlock[] | null | undefined): PaperRow[] {
  return (questions ?? []).map((entry) => {
    const sections = Array.isArray(entry.sections) ? entry.sections : [];
    // A paper given as a record (rather than its name) is shown by its name.
    const given: unknown = entry.paper;
    const paper = typeof given === 'string' ? given : (given as { name?: string } | null | undefined)?.name;
    const subject = entry.subject?.name || 'Unknown Subject';
    const showPaper = paper && String(paper).trim().toLowerCase() !== 'general paper';
    return {
      id: String(entry.id),
      title: showPaper ? `${subject} — ${paper}` : subject,
      sectionsText: `${sections.length} ${sections.length === 1 ? 'section' : 'sections'}`,
      questionCount: sections.reduce((n, s) => n + (Array.isArray(s.questions) ? s.questions.length : 0), 0),
    };
  });
}
