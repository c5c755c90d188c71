// The practice setup form turned into the generatePracticeExam input, checked in the order the
// student is told about it: the first failing check is the one shown.

export const MIN_QUESTIONS = 1;
export const MAX_QUESTIONS = 100;

export const SELECT_SUBJECT = 'Select a subject.';
export const QUESTION_COUNT_RANGE = `Number of questions must be between ${MIN_QUESTIONS} and ${MAX_QUESTIONS}.`;

export interface SetupForm {
  subjectId: string;
  /** The number box's text as typed. */
  questionCount: string;
  timed: boolean;
  topics: string;
  /** A class name from the chooser; empty for the student's own class. */
  className: string;
}

export interface GeneratePracticeInput {
  subjectId: string;
  numberOfQuestions: number;
  timed: boolean;
  topics?: string[];
  classFilterName?: string;
}

/** Topics split at every comma and line break, trimmed, empty pieces dropped. */
export function parseTopics(text: string): string[] {
  return text
    .split(/[,\r\n]/)
    .map((topic) => topic.trim())
    .filter((topic) => topic !== '');
}

/** The decimal integer at the start of the text (as the form reads it), or null when there is none. */
export function readQuestionCount(text: string): number | null {
  const match = /^\s*([+-]?\d+)/.exec(text);
  return match ? Number.parseInt(match[1], 10) : null;
}

/** The request input, or the form error to show. */
export function buildGenerateInput(form: SetupForm): { input: GeneratePracticeInput } | { error: string } {
  if (!form.subjectId) return { error: SELECT_SUBJECT };
  const count = readQuestionCount(form.questionCount);
  if (count === null || count < MIN_QUESTIONS || count > MAX_QUESTIONS) return { error: QUESTION_COUNT_RANGE };
  const topics = parseTopics(form.topics);
  return {
    input: {
      subjectId: form.subjectId,
      numberOfQuestions: count,
      timed: form.timed,
      ...(topics.length > 0 ? { topics } : {}),
      ...(form.className ? { classFilterName: form.className } : {}),
    },
  };
}
