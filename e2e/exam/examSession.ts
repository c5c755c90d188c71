// Puts a student straight onto the exam screen: signs in and starts, fetches and begins a
// session on the reference exam server the way the briefing does, then fills the page's
// local storage with the records the exam screen reads. The briefing's own journey covers
// the road there; these journeys are about the exam screen.
import os from 'node:os';
import path from 'node:path';
import { print, type DocumentNode } from 'graphql';
import type { Page } from 'playwright-core';
import type { ExamServer } from '../harness';
import {
  BEGIN_EXAM_SESSION,
  EXAM_INFO,
  EXAM_QUESTIONS,
  START_EXAM_SESSION,
  STUDENT_LOGIN,
} from '../../src/components/query/operations';

export type ExamServerRef = Pick<ExamServer, 'url' | 'admin'>;

export async function graphql<T = any>(
  server: Pick<ExamServer, 'url'>,
  doc: DocumentNode,
  variables: object,
  token?: string,
): Promise<T> {
  const res = await fetch(`${server.url}/graphql`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify({ query: print(doc), variables }),
  });
  const body = (await res.json()) as { data?: T; errors?: Array<{ message: string }> };
  if (body.errors?.length) throw new Error(`GraphQL: ${body.errors.map((e) => e.message).join('; ')}`);
  return body.data as T;
}

export interface PreparedExam {
  token: string;
  student: any;
  exam: any;
  questions: any[];
  responses: any[];
  time: number;
  sessionId: string;
}

export async function prepareExam(
  server: ExamServerRef,
  options: {
    studentId: string;
    password: string;
    examId: string;
    examTypeId: string;
    /** Merged into the exam's settings before the session starts. */
    settings?: Record<string, unknown>;
    /** Seconds allowed for the paper type. */
    timeAllowed?: number;
    /** Laid over the paper's settings in the stored record (the client alone applies them). */
    typeSettings?: Record<string, Record<string, unknown>>;
  },
): Promise<PreparedExam> {
  await server.admin.patchExamSettings(options.examId, {
    timing: { minBriefingWaitSecs: 0 },
    ...(options.settings ?? {}),
  });
  if (options.timeAllowed) await server.admin.patchExamType(options.examTypeId, { timeAllowed: options.timeAllowed });

  const login = await graphql(server, STUDENT_LOGIN, { studentId: options.studentId, password: options.password });
  const { token, student } = login.studentLogin;
  const info = (await graphql(server, EXAM_INFO, { input: { id: options.examId } }, token)).exam;
  const type = info.types.find((t: any) => t.id === options.examTypeId);
  if (!type) throw new Error(`exam type ${options.examTypeId} not offered`);
  const questionIds = type.questions.map((q: any) => q.id);

  const started = (
    await graphql(
      server,
      START_EXAM_SESSION,
      { input: { exam: info.id, examType: type.id, student: student.id, school: student.school?.id } },
      token,
    )
  ).startExamSession;
  const questions = (await graphql(server, EXAM_QUESTIONS, { input: { questions: questionIds } }, token)).examQuestions;
  const begun = (await graphql(server, BEGIN_EXAM_SESSION, { input: { sessionId: started.sessionId } }, token))
    .beginExamSession;
  const time = Math.max(0, Math.floor(begun.timeAllowedSecs + (begun.extraTimeSecs ?? 0) - (begun.timeUsedSecs ?? 0)));

  const exam = {
    name: info.name,
    instructions: info.instructions,
    examId: info.id,
    type: type.type,
    examTypeId: type.id,
    typeSettings: Object.fromEntries(
      Object.entries({ ...(type.settings ?? {}), ...(options.typeSettings ?? {}) }).map(([k, v]) => [
        k,
        { ...((type.settings ?? {})[k] ?? {}), ...((options.typeSettings ?? {})[k] ?? {}) },
      ]),
    ),
    cass: info.cass,
    term: info.term,
    settings: info.settings,
    questionIds,
    time,
    initialTime: time,
    sessionId: begun.sessionId,
  };
  const responses = questions.map((p: any) =>
    p.sections.map((s: any) =>
      s.questions.map((q: any) => ({ subjectId: p.id, sectionId: s.id, id: q.id, answer: null })),
    ),
  );
  return { token, student, exam, questions, responses, time, sessionId: begun.sessionId };
}

/** Writes the records into the page's local storage and opens the exam screen. */
export async function openExamScreen(page: Page, baseUrl: string, prepared: PreparedExam) {
  await page.goto(`${baseUrl}/`);
  await page.evaluate((p) => {
    localStorage.clear();
    localStorage.setItem('token', p.token);
    localStorage.setItem('student', JSON.stringify(p.student));
    localStorage.setItem('exam', JSON.stringify(p.exam));
    localStorage.setItem('questions', JSON.stringify(p.questions));
    localStorage.setItem('responses', JSON.stringify(p.responses));
    localStorage.setItem('time', JSON.stringify(p.time));
  }, prepared);
  await page.goto(`${baseUrl}/exam`);
  await page.locator('.exam').waitFor();
}

/** The answers the server holds for the session, by question id. */
export async function serverAnswers(
  server: ExamServerRef,
  sessionId: string,
): Promise<{ status: string; answers: Record<string, string | null> }> {
  const row = await server.admin.session(sessionId);
  const answers: Record<string, string | null> = {};
  for (const r of row.responses ?? []) answers[r.id] = r.answer ?? null;
  return { status: row.status, answers };
}

/** Polls until `check` passes (it throws until then), or fails with its last error. */
export async function eventually<T>(check: () => Promise<T>, timeoutMs = 20_000, everyMs = 250): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      return await check();
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((r) => setTimeout(r, everyMs));
    }
  }
}

/** Saves a screenshot for a person to look at (outside the repository). */
export async function screenshot(page: Page, name: string): Promise<string> {
  const file = path.join(
    process.env.E2E_SCREENS_DIR ?? path.join(os.tmpdir(), 'zama-e2e-screens'),
    'exam',
    `${name}.png`,
  );
  await page.screenshot({ path: file });
  return file;
}
