import fs from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { SUBMIT_RESPONSE } from '../../src/components/query/operations';
import { DEMO, openApp, startExamServer, type ExamServer, type OpenApp } from '../harness';
import { graphql, prepareExam, type PreparedExam } from '../exam/examSession';

const SHOTS = process.env.E2E_SHOTS_DIR ?? '/tmp/zama-e2e-shots';
fs.mkdirSync(SHOTS, { recursive: true });

let server: ExamServer;
let app: OpenApp;
let prepared: PreparedExam;
let result: any;

// Hands in a real objective paper on the reference server: the first option of every
// question but the very last, which stays unanswered. The reply is what the hand-in stores.
beforeAll(async () => {
  server = await startExamServer();
  const tunde = DEMO.students.tunde;
  prepared = await prepareExam(server, {
    studentId: tunde.studentId,
    password: tunde.password,
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.objective,
  });
  const all = prepared.questions.flatMap((p: any) => p.sections.flatMap((s: any) => s.questions));
  const lastId = all[all.length - 1].id;
  const answers = prepared.questions.map((p: any) => ({
    question: p.id,
    answers: p.sections.map((s: any) =>
      s.questions.map((q: any) => ({
        subjectId: p.id,
        sectionId: s.id,
        id: q.id,
        answer: q.id === lastId ? null : (q.options?.[0] ?? null),
      })),
    ),
  }));
  result = (
    await graphql(
      server,
      SUBMIT_RESPONSE,
      {
        input: {
          responses: answers,
          cass: prepared.exam.cass?.id,
          term: prepared.exam.term?.id,
          student: prepared.student.id,
          timeTaken: 120,
          sessionId: prepared.sessionId,
        },
      },
      prepared.token,
    )
  ).submitResponse;
  app = await openApp(server);
  await app.page.evaluate(
    ({ p, r }) => {
      localStorage.clear();
      localStorage.setItem('token', p.token);
      localStorage.setItem('student', JSON.stringify(p.student));
      localStorage.setItem('exam', JSON.stringify(p.exam));
      localStorage.setItem('result', JSON.stringify(r));
    },
    { p: prepared, r: result },
  );
  await app.page.goto(`${app.url}/result`);
}, 120_000);

afterAll(async () => {
  await app?.close();
  await server?.stop();
});

describe('result screen', () => {
  it('shows a row per graded paper and an overall score with its grade', async () => {
    const page = app.page;
    await page.getByText('You have successfully completed your exam. This is how you performed.').waitFor();
    const rows = page.locator('.result-table-grid tbody tr');
    expect(await rows.count()).toBe(result.grades.length);
    const overall = (await page.locator('.result-table-overall').innerText()).replace(/\s/g, '');
    expect(overall).toMatch(/^\d{1,3}%$/);
    expect(await page.locator('.result-table-summary .result-table-badge').innerText()).toMatch(/^[ABCDF]$/);
    await page.screenshot({ path: `${SHOTS}/result-top.png` });
  });

  it('reviews every question, marks the chosen first option and counts the unanswered one', async () => {
    const page = app.page;
    const cards = page.locator('article.review-card');
    expect(await cards.count()).toBe(result.review.length);
    const allTab = page.getByRole('tab', { name: /^All/ });
    expect(await allTab.getAttribute('aria-selected')).toBe('true');
    expect(await page.getByRole('tab', { name: /^Not answered/ }).innerText()).toMatch(/1$/);

    // Every answered question with options carries "Your answer" on option A, as handed in.
    const withOptions = result.review.filter((i: any) => i.answered && i.options?.length);
    expect(withOptions.length).toBeGreaterThan(0);
    for (const item of withOptions) {
      const card = cards
        .filter({ hasText: `Question ${item.number}` })
        .filter({ has: page.locator('.review-card-option') })
        .first();
      const first = card.locator('.review-card-option').first();
      expect(await first.innerText()).toContain('Your answer');
    }

    await page.getByRole('tab', { name: /^Not answered/ }).click();
    expect(await cards.count()).toBe(1);
    expect(await cards.first().innerText()).toContain('Not answered');
    await page.getByRole('tab', { name: /^All/ }).click();
    await page.screenshot({ path: `${SHOTS}/result-review.png`, fullPage: false });
    await page.locator('.result-review').scrollIntoViewIfNeeded();
    await page.screenshot({ path: `${SHOTS}/result-review-scrolled.png` });
  });

  it('keeps the student on the screen when Back is pressed, and a reload shows the same result', async () => {
    const page = app.page;
    await page.goBack().catch(() => undefined);
    await page.waitForTimeout(500);
    expect(new URL(page.url()).pathname).toBe('/result');
    await page.reload();
    await page.locator('.result-table-grid').waitFor();
    expect(await page.locator('article.review-card').count()).toBe(result.review.length);
  });
});
