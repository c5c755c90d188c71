import { beforeAll, describe, expect, it } from 'vitest';
import { restoredResponses } from '../../src/components/exam/shuffle/responseRecords';
import { buildSubmitInput } from '../../src/components/exam/logic/payload';
import { SUBMIT_RESPONSE } from '../../src/components/query/operations';
import {
  DEMO,
  expectAccessible,
  graphqlData,
  openWithRecords,
  prepareExam,
  screenshot,
  setUpJourney,
} from '../harness';

const journey = setUpJourney();
let result: any;

// Hands in a real objective paper on the reference server: the first option of every
// question but the very last, which stays unanswered. The reply is what the hand-in stores.
beforeAll(async () => {
  const tunde = DEMO.students.tunde;
  const prepared = await prepareExam(journey.server, {
    studentId: tunde.studentId,
    password: tunde.password,
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.objective,
  });
  const all = prepared.questions.flatMap((p) => p.sections.flatMap((s) => s.questions));
  const lastId = all[all.length - 1].id;
  const answered = all.map((q) => ({ id: q.id, answer: q.id === lastId ? null : (q.options?.[0] ?? null) }));
  const input = buildSubmitInput({
    ...prepared,
    responses: restoredResponses(prepared.questions, answered),
    time: prepared.time - 120, // two minutes on the clock
  });
  result = (await graphqlData(journey.server, SUBMIT_RESPONSE, { input }, prepared.token)).submitResponse;
  const app = await journey.openApp();
  const { token, student, exam } = prepared;
  await openWithRecords(app.page, app.url, '/result', { token, student, exam, result });
}, 120_000);

describe('result screen', () => {
  it('shows a row per graded paper and an overall score with its grade', async () => {
    const { page } = journey.app;
    await page.getByText('You have successfully completed your exam. This is how you performed.').waitFor();
    const rows = page.locator('.result-table-grid tbody tr');
    expect(await rows.count()).toBe(result.grades.length);
    const overall = (await page.locator('.result-table-overall').innerText()).replace(/\s/g, '');
    expect(overall).toMatch(/^\d{1,3}%$/);
    expect(await page.locator('.result-table-summary .result-table-badge').innerText()).toMatch(/^[ABCDF]$/);
    await screenshot(page, 'result', 'top');
    await expectAccessible(page, 'the result');
  });

  it('reviews every question, marks the chosen first option and counts the unanswered one', async () => {
    const { page } = journey.app;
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
    await screenshot(page, 'result', 'review');
    await expectAccessible(page, 'the result review');
    await page.locator('.result-review').scrollIntoViewIfNeeded();
    await screenshot(page, 'result', 'review-scrolled');
  });

  it('keeps the student on the screen when Back is pressed, and a reload shows the same result', async () => {
    const { page } = journey.app;
    await page.goBack().catch(() => undefined);
    await page.waitForTimeout(500);
    expect(new URL(page.url()).pathname).toBe('/result');
    await page.reload();
    await page.locator('.result-table-grid').waitFor();
    expect(await page.locator('article.review-card').count()).toBe(result.review.length);
  });
});
