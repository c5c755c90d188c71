// Every GraphQL document the page sends, with the fetch and error policies each
// one is used with. Shared selection groups are plain text spliced into the
// documents, so the text sent is exactly the selection written here (no fragments,
// no type conditions the server would have to know by name).
import { gql } from '@apollo/client';
import type { ApolloCache, FetchResult } from '@apollo/client';

// ---- Selection groups ------------------------------------------------------

const SAVED_ANSWER_FIELDS = 'subjectId sectionId id answer';
const POSITION_FIELDS = 'subject section question';
const TIMING_SETTINGS = 'durationMode lateEntryAllowed lateEntryGracePeriod autoSubmitOnEnd minBriefingWaitSecs';
const BEHAVIOUR_SETTINGS =
  'shuffleQuestions shuffleOptions showOneQuestionAtATime allowBackNavigation randomizePerStudent';
const SECURITY_SETTINGS =
  'preventTabSwitch preventCopyPaste fullscreenMode trackFocusLoss maxViolations autoSubmitOnViolation';
const PAPER_SETTINGS = `
  navigation { allowBackNavigation showOneQuestionAtATime }
  randomization { shuffleSubjects shuffleSections shuffleQuestions shuffleOptions }
  submission { autoSubmitOnTimeUp }`;
const QUESTION_CONTENT = 'compulsory difficulty id image options points question questionType section topic video';
const SECTION_CONTENT = `id instructions name passage passageImage type electiveAnswerCount questions { ${QUESTION_CONTENT} }`;
const GRADE_FIELDS = 'id attempts subject { name } percentage totalPoints totalQuestions';
const REVIEW_ITEM_FIELDS = `id subjectName paper sectionName number question questionType options studentAnswer
  answered correctAnswer explanation feedback isCorrect score maxScore pending`;

// ---- Sign-in ---------------------------------------------------------------

export const STUDENT_LOGIN = gql`
  mutation studentLogin($studentId: String!, $password: String!) {
    studentLogin(studentId: $studentId, password: $password) {
      token
      student {
        department
        dob
        firstName
        hasSeenExamGuide
        id
        image
        isExternalCandidate
        lastName
        studentId
        sex
        class {
          section
          class {
            class
            id
          }
        }
        school {
          name
          id
          branding {
            logo
          }
          activeExam {
            id
            instructions
            types {
              id
              timeAllowed
              type
            }
          }
          activeEntranceExam {
            id
            instructions
            targetClass
            settings {
              access {
                allowedClasses {
                  id
                }
              }
            }
            types {
              id
              timeAllowed
              type
            }
          }
          educationSystem {
            classes
          }
        }
        subjects {
          id
          name
        }
      }
    }
  }
`;
/** Data and errors come back together; the caller still treats any error as a failure. */
export const STUDENT_LOGIN_OPTIONS = { errorPolicy: 'all' } as const;

export const REDEEM_EXAM_CODE = gql`
  mutation redeemExamCode($input: RedeemExamCodeInput!) {
    redeemExamCode(input: $input) {
      token
      student {
        firstName id image isExternalCandidate lastName studentId
        school { name id branding { logo } }
      }
      examMeta {
        name instructions examId type examTypeId questionIds
        typeSettings { ${PAPER_SETTINGS} }
        cass { id name }
        term { id name }
        settings {
          timing { ${TIMING_SETTINGS} }
          behavior { ${BEHAVIOUR_SETTINGS} }
          security { ${SECURITY_SETTINGS} }
        }
      }
    }
  }
`;
export const REDEEM_EXAM_CODE_OPTIONS = { errorPolicy: 'all' } as const;

// ---- Dashboard -------------------------------------------------------------

export const EXAM_INFO = gql`
  query exam($input: ExamInfoQueryInput!) {
    exam(input: $input) {
      id instructions name isFinalized acceptResponses examCategory targetClass
      cass { id name }
      term { id name }
      settings {
        timing { ${TIMING_SETTINGS} }
        access {
          maxAttempts requireApproval restrictIfFeesOwed
          allowedClasses { id }
          allowedStudents { id }
          excludedStudents { id }
        }
        behavior { ${BEHAVIOUR_SETTINGS} }
        grading { releaseMode showScore showCorrectAnswers showStudentAnswers }
        security { ${SECURITY_SETTINGS} }
        monitoring { allowPause allowResume allowForceSubmit allowTimeExtension }
      }
      types {
        id isActive timeAllowed type
        questions { id paper totalQuestions subject { name id } }
        settings { ${PAPER_SETTINGS} }
      }
    }
  }
`;
export const EXAM_INFO_OPTIONS = { fetchPolicy: 'cache-first' } as const;

/** The dashboard's form: everything needed to judge the attempts left. */
export const EXISTING_SESSION = gql`
  query existingSession($examType: ID!, $student: ID!) {
    existingSession(examType: $examType, student: $student) {
      sessionId status attemptNumber timeAllowedSecs extraTimeSecs timeUsedSecs
      responses { ${SAVED_ANSWER_FIELDS} }
      lastTarget { ${POSITION_FIELDS} }
      override { extraTime attemptLimit allowAccess }
    }
  }
`;
export const EXISTING_SESSION_OPTIONS = { fetchPolicy: 'network-only' } as const;

// ---- Briefing --------------------------------------------------------------

export const START_EXAM_SESSION = gql`
  mutation startExamSession($input: StartExamSessionInput!) {
    startExamSession(input: $input) {
      sessionId timeAllowedSecs extraTimeSecs timeUsedSecs
      responses { ${SAVED_ANSWER_FIELDS} }
      lastTarget { ${POSITION_FIELDS} }
      status shuffleSeed createdAt minBriefingWaitSecs briefingWaitRemainingSecs closesInSecs
    }
  }
`;

export const EXAM_QUESTIONS = gql`
  query examQuestions($input: GetExamQuestionsInput!) {
    examQuestions(input: $input) {
      id instructions paper totalQuestions
      sections { ${SECTION_CONTENT} }
      subject { id name }
    }
  }
`;
export const EXAM_QUESTIONS_OPTIONS = { fetchPolicy: 'cache-first' } as const;

export const BEGIN_EXAM_SESSION = gql`
  mutation beginExamSession($input: BeginExamSessionInput!) {
    beginExamSession(input: $input) {
      sessionId timeAllowedSecs extraTimeSecs timeUsedSecs
      responses { ${SAVED_ANSWER_FIELDS} }
      lastTarget { ${POSITION_FIELDS} }
      status closesInSecs
    }
  }
`;

// ---- Exam session ----------------------------------------------------------

/** Same text as the keep-alive save (KEEP_ALIVE_SAVE_QUERY in client.ts). */
export const SAVE_EXAM_SESSION = gql`
  mutation saveExamSession($input: SaveExamSessionInput!) {
    saveExamSession(input: $input) {
      id
    }
  }
`;

export const SUBMIT_RESPONSE = gql`
  mutation submitResponse($input: SubmitExamResponseInput!) {
    submitResponse(input: $input) {
      grades { ${GRADE_FIELDS} }
      review { ${REVIEW_ITEM_FIELDS} }
      timeTaken
    }
  }
`;

export const SCORE_PRACTICE_EXAM = gql`
  mutation scorePracticeExam($input: ScorePracticeExamInput!) {
    scorePracticeExam(input: $input) {
      grades {
        id
        subject {
          name
        }
        percentage
        totalPoints
        totalQuestions
        attempts
      }
      responses {
        id
        question
        questionType
        studentAnswer
        correctAnswer
        isCorrect
        explanation
        points
      }
      timeTaken
    }
  }
`;

export const REPORT_VIOLATION = gql`
  mutation reportViolation($input: ReportViolationInput!) {
    reportViolation(input: $input) {
      violations
      autoSubmitted
    }
  }
`;

export const FLAG_QUESTION = gql`
  mutation flagQuestion($input: FlagQuestionInput!) {
    flagQuestion(input: $input) {
      success
      message
    }
  }
`;

/** The exam screen's re-synchronisation form: same operation name, smaller selection. */
export const EXISTING_SESSION_RESYNC = gql`
  query existingSession($examType: ID!, $student: ID!) {
    existingSession(examType: $examType, student: $student) {
      sessionId
      status
      timeAllowedSecs
      extraTimeSecs
      timeUsedSecs
    }
  }
`;
export const EXISTING_SESSION_RESYNC_OPTIONS = { fetchPolicy: 'network-only' } as const;

// ---- Preferences -----------------------------------------------------------

export const MY_EXAM_PREFERENCES = gql`
  query MyExamPreferences {
    myExamPreferences {
      autoAdvance
      askAboutAutoAdvance
      skipTutorial
    }
  }
`;
/** For useQuery/watchQuery (client.query refuses cache-and-network). */
export const MY_EXAM_PREFERENCES_OPTIONS = { fetchPolicy: 'cache-and-network' } as const;

export const UPDATE_MY_EXAM_PREFERENCES = gql`
  mutation UpdateMyExamPreferences($input: ExamPreferencesInput!) {
    updateMyExamPreferences(input: $input) {
      autoAdvance
      askAboutAutoAdvance
      skipTutorial
    }
  }
`;

export interface ExamPreferencesReply {
  autoAdvance: boolean;
  askAboutAutoAdvance: boolean;
  skipTutorial: boolean;
}

/** Writes a saved preference reply into the cached `myExamPreferences` answer. */
export function writeSavedPreferences(
  cache: ApolloCache<unknown>,
  result: Omit<FetchResult<{ updateMyExamPreferences?: ExamPreferencesReply | null }>, 'context'>,
): void {
  const saved = result.data?.updateMyExamPreferences;
  if (!saved) return;
  cache.writeQuery({
    query: MY_EXAM_PREFERENCES,
    data: {
      myExamPreferences: {
        autoAdvance: saved.autoAdvance,
        askAboutAutoAdvance: saved.askAboutAutoAdvance,
        skipTutorial: saved.skipTutorial,
      },
    },
  });
}
export const UPDATE_MY_EXAM_PREFERENCES_OPTIONS = { update: writeSavedPreferences } as const;

// ---- Practice --------------------------------------------------------------

export const GENERATE_PRACTICE_EXAM = gql`
  mutation generatePracticeExam($input: GeneratePracticeExamInput!) {
    generatePracticeExam(input: $input) {
      examMeta { name type practiceMode practiceKind subjectId timed time initialTime }
      questions {
        id paper totalQuestions
        subject { id name }
        sections { ${SECTION_CONTENT} }
      }
    }
  }
`;

export const CANONICAL_CLASS_NAMES = gql`
  query canonicalClassNames($system: String) {
    canonicalClassNames(system: $system)
  }
`;
export const CANONICAL_CLASS_NAMES_OPTIONS = { fetchPolicy: 'cache-first' } as const;

// ---- Results history -------------------------------------------------------

export const MY_EXAM_RESULTS = gql`
  query MyExamResults {
    myExamResults {
      sessionId
      examName
      paperName
      submittedAt
      released
      releasesOn
      percentage
    }
  }
`;
export const MY_EXAM_RESULTS_OPTIONS = { fetchPolicy: 'network-only' } as const;

export const MY_EXAM_RESULT = gql`
  query MyExamResult($sessionId: ID!) {
    myExamResult(sessionId: $sessionId) {
      sessionId examName paperName submittedAt released releasesOn showScore showCorrectAnswers
      grades { ${GRADE_FIELDS} }
      review { ${REVIEW_ITEM_FIELDS} }
    }
  }
`;
export const MY_EXAM_RESULT_OPTIONS = { fetchPolicy: 'network-only' } as const;

// ---- Guide -----------------------------------------------------------------

export const DISMISS_EXAM_GUIDE = gql`
  mutation dismissExamGuide {
    dismissExamGuide {
      id
      hasSeenExamGuide
    }
  }
`;

/** Every document, by export name (the contract check walks this). */
export const ALL_OPERATIONS = {
  STUDENT_LOGIN,
  REDEEM_EXAM_CODE,
  EXAM_INFO,
  EXISTING_SESSION,
  START_EXAM_SESSION,
  EXAM_QUESTIONS,
  BEGIN_EXAM_SESSION,
  SAVE_EXAM_SESSION,
  SUBMIT_RESPONSE,
  SCORE_PRACTICE_EXAM,
  REPORT_VIOLATION,
  FLAG_QUESTION,
  EXISTING_SESSION_RESYNC,
  MY_EXAM_PREFERENCES,
  UPDATE_MY_EXAM_PREFERENCES,
  GENERATE_PRACTICE_EXAM,
  CANONICAL_CLASS_NAMES,
  MY_EXAM_RESULTS,
  MY_EXAM_RESULT,
  DISMISS_EXAM_GUIDE,
} as const;
