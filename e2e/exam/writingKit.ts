// A student at the internal exam's theory paper, the set-up the written-answer journeys share:
// the paper begun on the server as the briefing begins it, the exam screen opened in Chromium
// and joined to its live room, and, when asked, the first written answer typed and saved.
import type { Locator, Page } from 'playwright-core';
import { expect } from 'vitest';
import {
  type Credentials,
  DEMO,
  eventually,
  type Journey,
  type OpenApp,
  openExamScreen,
  prepareExam,
  type PrepareExamOptions,
  type PreparedExam,
} from '../harness';
import { watchRoomJoins } from '../proctoring/liveKit';

export interface Writing {
  prepared: PreparedExam;
  app: OpenApp;
  page: Page;
  /** The screen's joins of its live room; the first is counted already. */
  room: ReturnType<typeof watchRoomJoins>;
  /** The paper's first question, a written one, and its editor. */
  questionId: string;
  editor: Locator;
  /** What the exam server holds for that question ('' for nothing). */
  saved(): Promise<string>;
}

export interface WritingOptions extends Partial<Omit<PrepareExamOptions, keyof Credentials>> {
  /** Who sits the paper (Tunde unless told). */
  student?: Credentials;
  /** Typed into the first answer, then waited for on the server. */
  typed?: string;
}

/** Opens the theory paper (an hour unless told) on the journey's current exam server. */
export async function startWriting(journey: Journey, options: WritingOptions = {}): Promise<Writing> {
  const { student = DEMO.students.tunde, typed, ...paper } = options;
  const prepared = await prepareExam(journey.server, {
    ...student,
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.theory,
    timeAllowed: 3600,
    ...paper,
  });
  const app = await journey.openApp();
  const { page } = app;
  const room = watchRoomJoins(page);
  await openExamScreen(page, app.url, prepared);
  await room.next(0);
  const questionId = prepared.questions[0].sections[0].questions[0].id;
  const editor = page.locator(`#exam-q-${questionId} .ProseMirror`);
  const server = journey.server;
  const saved = async () => (await server.admin.answers(prepared.sessionId)).answers[questionId] ?? '';
  if (typed) {
    await editor.click();
    await page.keyboard.type(typed);
    await eventually(async () => expect(await saved()).toContain(typed), 15_000);
  }
  return { prepared, app, page, room, questionId, editor, saved };
}
