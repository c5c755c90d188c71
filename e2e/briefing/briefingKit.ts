// Puts a signed-in student with a chosen paper type straight onto /briefing: signs in and
// reads the exam information through the server, builds the exam record the dashboard hands
// over, and writes token, student and exam into the page's local storage. Journeys here are
// about the briefing, not the road to it.
import type { Page } from 'playwright-core';
import { EXAM_INFO, STUDENT_LOGIN } from '../../src/components/query/operations';
import { DEMO, type ExamServer } from '../harness';
import { graphql } from '../exam/examSession';

export interface Learner {
  studentId: string;
  password: string;
}

export interface SeededBriefing {
  token: string;
  student: any;
  exam: any;
}

/** The exam record for one paper type, as the dashboard builds it. */
export async function examRecordFor(
  server: Pick<ExamServer, 'url' | 'adminToken'>,
  who: Learner,
  examTypeId: string,
): Promise<SeededBriefing> {
  const { token, student } = (await graphql(server, STUDENT_LOGIN, who)).studentLogin;
  const info = (
    await graphql(
      server,
      EXAM_INFO,
      { input: { id: DEMO.exams.internal.id, studentClass: student.class?.class?.class, queryType: 'cbt' } },
      token,
    )
  ).exam;
  const type = info.types.find((t: any) => t.id === examTypeId);
  const mine = new Set((student.subjects ?? []).map((s: any) => s.id));
  const exam = {
    name: info.name,
    instructions: info.instructions,
    examId: info.id,
    type: type.type,
    examTypeId: type.id,
    typeSettings: type.settings,
    cass: info.cass,
    term: info.term,
    settings: info.settings,
    questionIds: type.questions.filter((q: any) => mine.has(q.subject?.id)).map((q: any) => q.id),
  };
  return { token, student, exam };
}

/** Writes the records into local storage and opens /briefing. */
export async function openBriefing(page: Page, baseUrl: string, seeded: SeededBriefing): Promise<void> {
  await page.goto(`${baseUrl}/`);
  await page.evaluate((s) => {
    localStorage.clear();
    localStorage.setItem('token', s.token);
    localStorage.setItem('student', JSON.stringify(s.student));
    localStorage.setItem('exam', JSON.stringify(s.exam));
  }, seeded);
  await page.goto(`${baseUrl}/briefing`);
}

/** Records the operation name of every GraphQL request the page sends, with its time. */
export function recordOperations(page: Page): { name: string; at: number }[] {
  const seen: { name: string; at: number }[] = [];
  page.on('request', (request) => {
    if (request.method() !== 'POST' || !request.url().endsWith('/graphql')) return;
    try {
      seen.push({ name: JSON.parse(request.postData() ?? '{}').operationName, at: Date.now() });
    } catch {
      /* not a GraphQL body */
    }
  });
  return seen;
}

export const count = (ops: { name: string }[], name: string) => ops.filter((o) => o.name === name).length;

export const TUNDE: Learner = { studentId: DEMO.students.tunde.studentId, password: DEMO.students.tunde.password };
export const OBJECTIVE = DEMO.exams.internal.types.objective;

/**
 * Keeps every text the notice area showed (notices replace each other quickly, as the
 * dashboard's own notices follow the briefing's). Call before the page navigates.
 */
export async function recordNotices(page: Page): Promise<() => Promise<string[]>> {
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as any).__notices = seen;
    new MutationObserver(() => {
      const text = document.getElementById('notification')?.innerText.trim();
      if (text && seen[seen.length - 1] !== text) seen.push(text);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  return () => page.evaluate(() => (window as any).__notices ?? []);
}
