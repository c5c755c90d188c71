import { expect, it } from 'vitest';
import { EXAM_QUESTIONS, SAVE_EXAM_SESSION, START_EXAM_SESSION } from '../../src/components/query/operations';
import { shuffleContent, shuffleSwitchesFor } from '../../src/components/exam/shuffle';
import { dashboardRecords, DEMO, graphqlData, setUpJourney, signIn, STORAGE_KEYS, storedRecord } from '../harness';

const journey = setUpJourney({ server: { internalExamSettings: { timing: { minBriefingWaitSecs: 0 } } }, app: 'file' });

// A session begun on another machine holds one saved answer. The student signs in here, picks
// the paper type on the dashboard and resumes: the briefing must lay the paper out in the
// session's own order and put the answer back on its question, then open the exam.
it("resumes from the dashboard with the session's order and the saved answer, into /exam", async () => {
  const { server } = journey;
  const { token, student, exam } = await dashboardRecords(server, DEMO.students.tunde, {
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.objective,
  });
  const input = { exam: exam.examId, examType: exam.examTypeId, student: student.id, school: student.school?.id };
  const session = (await graphqlData(server, START_EXAM_SESSION, { input }, token)).startExamSession;
  const content = (await graphqlData(server, EXAM_QUESTIONS, { input: { questions: exam.questionIds } }, token))
    .examQuestions;
  const target = content[content.length - 1].sections.find((s: any) => s.questions.length).questions[0];
  const saved = {
    subjectId: 'elsewhere',
    sectionId: 'elsewhere',
    id: target.id,
    answer: target.options?.[1] ?? '<p>kept</p>',
  };
  await graphqlData(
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

  const { page } = journey.app;
  await signIn(page, DEMO.students.tunde);
  await page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: 'Objective Paper' });
  await page.getByText('Session in progress · attempt 1').waitFor();
  await page.getByRole('button', { name: 'Resume Test' }).click();
  await page.waitForURL('**/briefing', { timeout: 15_000 });
  await page.locator('.briefing-begin').waitFor({ timeout: 20_000 });

  const stored = {
    exam: await storedRecord(page, STORAGE_KEYS.exam),
    questions: await storedRecord(page, STORAGE_KEYS.questions),
    responses: await storedRecord(page, STORAGE_KEYS.responses),
  };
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
