// The interface tutorial: three fixed questions about the exam screen, built on this machine
// with their answer key beside them, and the builders that turn any practice paper into the
// exam records the exam screen works on.
import type { ExamRecord, Question, ResponseList, SubjectBlock } from '../../store/types';
import { replaceExamRecords, type ExamRecords } from '../../store/ExamStore';
import type { AppDispatch } from '../../store/Store';

/** A tutorial question: the one question shape that carries its own answer. */
export interface TutorialQuestion extends Question {
  answer: string;
}

/** 15 minutes: above the ten at which the countdown looks urgent, so the tutorial does not. */
export const PRACTICE_DURATION_SECS = 900;

const SUBJECT_ID = 'practice-subject';
const SECTION_ID = 'practice-section';

const tutorialQuestion = (id: string, question: string, options: string[], answer: string): TutorialQuestion => ({
  id,
  question,
  options,
  answer,
  questionType: 'MCQ',
  points: 1,
  compulsory: true,
  section: SECTION_ID,
  difficulty: 'EASY',
  image: null,
  topic: null,
  video: null,
});

export const PRACTICE_QUESTIONS: readonly TutorialQuestion[] = [
  tutorialQuestion(
    'practice-q1',
    'Once you click <strong>Begin Exam</strong>, what happens?',
    [
      'Nothing, you can start whenever you like',
      'The countdown timer starts immediately',
      'The exam opens in a new browser window',
    ],
    'The countdown timer starts immediately',
  ),
  tutorialQuestion(
    'practice-q2',
    'If your exam has <strong>back navigation disabled</strong>, what does that mean?',
    [
      'You cannot revisit a previous question once you move on',
      "You cannot use the browser's back button only",
      'You must answer questions in reverse order',
    ],
    'You cannot revisit a previous question once you move on',
  ),
  tutorialQuestion(
    'practice-q3',
    'What typically happens if you switch tabs or minimize the window during a real exam?',
    [
      "Nothing — it's never tracked",
      "It may be recorded as a violation, depending on your school's settings",
      'The exam pauses automatically forever',
    ],
    "It may be recorded as a violation, depending on your school's settings",
  ),
];

/** The tutorial as a question list: one subject, one section, the three questions in order. */
export function buildPracticeQuestions(): SubjectBlock[] {
  return [
    {
      id: SUBJECT_ID,
      subject: { id: SUBJECT_ID, name: 'practice' },
      paper: 'tutorial',
      totalQuestions: PRACTICE_QUESTIONS.length,
      sections: [
        {
          id: SECTION_ID,
          name: 'Tutorial',
          instructions: null,
          passage: null,
          passageImage: null,
          type: 'MCQ',
          electiveAnswerCount: 0,
          questions: PRACTICE_QUESTIONS.map((q) => ({ ...q, options: [...q.options] })),
        },
      ],
    },
  ];
}

/** Unanswered responses mirroring any question list, as the briefing builds them for a real exam. */
export function buildPracticeResponses(questions: readonly SubjectBlock[]): ResponseList {
  return questions.map((paper) =>
    (paper.sections ?? []).map((section) =>
      (section.questions ?? []).map((q) => ({ subjectId: paper.id, sectionId: section.id, id: q.id, answer: null })),
    ),
  );
}

/**
 * The tutorial's exam record. No session and no paper type, so the exam screen saves nothing,
 * reports no violation and joins no live room; violations are still shown, fullscreen is off and
 * a violation never hands the paper in.
 */
export function buildPracticeExamMeta(): ExamRecord {
  return {
    name: 'Practice Exam',
    type: 'Tutorial',
    examId: null,
    examTypeId: null,
    sessionId: null,
    typeSettings: {},
    cass: null,
    term: null,
    practiceMode: true,
    time: PRACTICE_DURATION_SECS,
    initialTime: PRACTICE_DURATION_SECS,
    settings: {
      timing: { durationMode: 'FIXED', autoSubmitOnEnd: true },
      behavior: {
        shuffleQuestions: false,
        shuffleOptions: false,
        showOneQuestionAtATime: true,
        allowBackNavigation: true,
        randomizePerStudent: false,
      },
      security: {
        preventTabSwitch: true,
        preventCopyPaste: true,
        fullscreenMode: false,
        trackFocusLoss: true,
        maxViolations: 3,
        autoSubmitOnViolation: false,
      },
      grading: { showScore: true, showCorrectAnswers: true, showStudentAnswers: true },
      monitoring: {},
    },
  };
}

/** The tutorial's three records, ready to replace the store's exam records. */
export function tutorialRecords(): ExamRecords {
  const questions = buildPracticeQuestions();
  return { exam: buildPracticeExamMeta(), questions, responses: buildPracticeResponses(questions) };
}

/**
 * Puts the tutorial in place of the exam records, all three written together. It takes no backup:
 * callers over a real exam go through `startPractice`; "Try practice again" runs over practice data.
 */
export function seedPracticeExam(dispatch: AppDispatch): void {
  dispatch(replaceExamRecords(tutorialRecords()));
}
