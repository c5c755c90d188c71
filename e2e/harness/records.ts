// The records the page holds on its way to a screen, built from the reference server's replies
// with the page's own builders: what the dashboard hands the briefing, and what the briefing
// leaves for the exam screen.
import { buildExamRecord, examInfoInput, findType, questionIdsForType } from '../../src/components/dashboard/examInfo';
import { sessionFigures, timeLeftSecs } from '../../src/components/exam/briefing/timeLeft';
import { restoredResponses } from '../../src/components/exam/shuffle/responseRecords';
import {
  BEGIN_EXAM_SESSION,
  EXAM_INFO,
  EXAM_QUESTIONS,
  START_EXAM_SESSION,
  STUDENT_LOGIN,
  UPDATE_MY_EXAM_PREFERENCES,
} from '../../src/components/query/operations';
import type { ExamRecord, ResponseList, StudentRecord, SubjectBlock } from '../../src/store/types';
import type { AdminApi } from './admin';
import type { Credentials } from './demo';
import { graphqlData } from './graphql';

export interface PaperChoice {
  examId: string;
  examTypeId: string;
}

/** What local storage holds when the dashboard opens the briefing. */
export interface DashboardRecords {
  token: string;
  student: StudentRecord;
  exam: ExamRecord;
}

/** What local storage holds when the briefing opens the exam screen. */
export interface PreparedExam extends DashboardRecords {
  exam: ExamRecord & { time: number; initialTime: number; sessionId: string };
  questions: SubjectBlock[];
  responses: ResponseList;
  time: number;
  sessionId: string;
}

/** Signs in over GraphQL and builds the exam record the dashboard hands the briefing for one paper type. */
export async function dashboardRecords(
  server: { url: string },
  who: Credentials,
  paper: PaperChoice,
): Promise<DashboardRecords> {
  const login = await graphqlData(server, STUDENT_LOGIN, { studentId: who.studentId, password: who.password });
  const { token, student } = login.studentLogin;
  const input = { ...examInfoInput(student), id: paper.examId };
  const info = (await graphqlData(server, EXAM_INFO, { input }, token)).exam;
  const type = findType(info, paper.examTypeId);
  if (!type) throw new Error(`exam ${paper.examId} offers no paper type ${paper.examTypeId}`);
  return { token, student, exam: buildExamRecord(info, type, questionIdsForType(info, type.id, student)) };
}

export interface PrepareExamOptions extends Credentials, PaperChoice {
  /** Merged into the exam's settings before the session starts (the briefing wait is always 0). */
  settings?: Record<string, unknown>;
  /** Seconds allowed for the paper type. */
  timeAllowed?: number;
  /** Laid over the paper type's settings in the stored record (the client alone applies them). */
  typeSettings?: Record<string, Record<string, unknown>>;
  /**
   * The student's moving on after an answer, set on the server: off unless a journey is about it,
   * so a journey's own clicks decide where it is on the paper.
   */
  autoAdvance?: boolean;
}

/** Sets, on the server, whether the signed-in student moves on after an answer. */
export async function setAutoAdvance(server: { url: string }, token: string, on: boolean): Promise<void> {
  await graphqlData(server, UPDATE_MY_EXAM_PREFERENCES, { input: { autoAdvance: on } }, token);
}

/**
 * Does on the server what the briefing does (start the session, download the paper, begin) and
 * returns the records it leaves: the paper in the server's order, every answer empty.
 */
export async function prepareExam(
  server: { url: string; admin: AdminApi },
  options: PrepareExamOptions,
): Promise<PreparedExam> {
  await server.admin.patchExamSettings(options.examId, {
    timing: { minBriefingWaitSecs: 0 },
    ...(options.settings ?? {}),
  });
  if (options.timeAllowed) await server.admin.patchExamType(options.examTypeId, { timeAllowed: options.timeAllowed });

  const { token, student, exam: chosen } = await dashboardRecords(server, options, options);
  await setAutoAdvance(server, token, options.autoAdvance ?? false);
  const exam = options.typeSettings
    ? { ...chosen, typeSettings: overlay(chosen.typeSettings ?? {}, options.typeSettings) }
    : chosen;
  // Imported here, not above: the module brings the page's GraphQL client, which takes its server
  // address from the environment once, and the jsdom journeys set that address before they import it.
  const { startSessionInput } = await import('../../src/components/exam/briefing/startSession');
  const started = (await graphqlData(server, START_EXAM_SESSION, { input: startSessionInput(exam, student) }, token))
    .startExamSession;
  const questions: SubjectBlock[] = (
    await graphqlData(server, EXAM_QUESTIONS, { input: { questions: exam.questionIds } }, token)
  ).examQuestions;
  const begun = (await graphqlData(server, BEGIN_EXAM_SESSION, { input: { sessionId: started.sessionId } }, token))
    .beginExamSession;
  const time = timeLeftSecs(begun);
  return {
    token,
    student,
    exam: { ...exam, time, initialTime: time, sessionId: begun.sessionId, ...sessionFigures(begun) },
    questions,
    // A session resumed (on another computer, say) comes with the answers saved so far.
    responses: restoredResponses(questions, started.responses),
    time,
    sessionId: begun.sessionId,
  };
}

/** Each group of settings (navigation, submission, …) with the override's members laid over it. */
function overlay(base: Record<string, any>, over: Record<string, Record<string, unknown>>) {
  const groups = new Set([...Object.keys(base), ...Object.keys(over)]);
  return Object.fromEntries([...groups].map((k) => [k, { ...(base[k] ?? {}), ...(over[k] ?? {}) }]));
}
