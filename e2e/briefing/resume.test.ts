import { afterAll, beforeAll, expect, it } from 'vitest';
import { EXAM_QUESTIONS, SAVE_EXAM_SESSION, START_EXAM_SESSION } from '../../src/components/query/operations';
import { shuffleContent, shuffleSwitchesFor } from '../../src/components/exam/shuffle';
import { DEMO, openApp, signIn, startExamServer, type ExamServer, type OpenApp } from '../harness';
import { graphql } from '../exam/examSession';
import { examRecordFor, OBJECTIVE, TUNDE } from './briefingKit';

let server: ExamServer;
let app: OpenApp;
beforeAll(async () => {
  server = await startExamServer({ internalExamSettings: { timing: { minBriefingWaitSecs: 0 } } });
  app = await openApp(server);
}, 120_000);
afterAll(async () => {
  await app?.close();
  await server?.stop();
});

// A session begun on another machine holds one saved answer. The student signs in here, picks
// the paper type on the dashboard and resumes: the briefing must lay the paper out in the
// session's own order and put the answer back on its question, then open the exam.
it("resumes from the dashboard with the session's order and the saved answer, into /exam", async () => {
  const { token, student, exam } = await examRecordFor(server, TUNDE, OBJECTIVE);
  const input = { exam: exam.examId, examType: exam.examTypeId, student: student.id, school: student.school.id };
  const session = (await graphql(server, START_EXAM_SESSION, { input }, token)).startExamSession;
  const content = (await graphql(server, EXAM_QUESTIONS, { input: { questions: exam.questionIds } }, token))
    .examQuestions;
  const target = content[content.length - 1].sections.find((s: any) => s.questions.length).questions[0];
  const saved = {
    subjectId: 'elsewhere',
    sectionId: 'elsewhere',
    id: target.id,
    answer: target.options?.[1] ?? '<p>kept</p>',
  };
  await graphql(
    server,
    SAVE_EXAM_SESSION,
    {
      input: {
        sessionId: session.sessionId,
        responses: [saved],
        timeUsedSecs: 0,
        questionsAnswered: 1,
        totalQuestions: 1,
        lastTarget: { subject: 0, section: 0, question: 0 },
      },
    },
    token,
  );

  const { page } = app;
  await signIn(page, { studentId: DEMO.students.tunde.studentId, password: DEMO.students.tunde.password });
  await page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: 'Objective Paper' });
  await page.getByText('Session in progress · attempt 1').waitFor();
  await page.getByRole('button', { name: 'Resume Test' }).click();
  await page.waitForURL('**/briefing', { timeout: 15_000 });
  await page.locator('.briefing-begin').waitFor({ timeout: 20_000 });

  const stored = await page.evaluate(() => ({
    exam: JSON.parse(localStorage.getItem('exam')!),
    questions: JSON.parse(localStorage.getItem('questions')!),
    responses: JSON.parse(localStorage.getItem('responses')!),
  }));
  expect(stored.exam.sessionId).toBe(session.sessionId);
  const order = (c: any[]) =>
    c.map((p) => p.sections.map((s: any) => s.questions.map((q: any) => `${q.id}:${(q.options ?? []).join('|')}`)));
  expect(order(stored.questions)).toEqual(
    order(shuffleContent(content, shuffleSwitchesFor(stored.exam), session.shuffleSeed)),
  );
  const answers = stored.responses.flat(2);
  expect(answers.find((r: any) => r.id === target.id)).toMatchObject({ answer: saved.answer });
  expect(answers.filter((r: any) => r.answer !== null)).toHaveLength(1);

  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Begin Exam' }).click();
  await page.waitForURL('**/exam', { timeout: 10_000 });
});
