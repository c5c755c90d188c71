import { describe, expect, it } from 'vitest';
import { REDEEM_EXAM_CODE, STUDENT_LOGIN } from '../../src/components/query/operations';
import {
  DEMO,
  noticeOfKind,
  postGraphQL,
  recordOperations,
  setUpJourney,
  signIn,
  STORAGE_KEYS,
  storedRecord,
  storedText,
} from '../harness';

describe('signing in', () => {
  const journey = setUpJourney({ app: 'test' });

  it("shows the server's own refusal for a wrong password and stores nothing", async () => {
    const { page } = journey.app;
    const who = DEMO.students.tunde;
    const refusal = (
      await postGraphQL(journey.server, STUDENT_LOGIN, { studentId: who.studentId, password: 'not-the-password' })
    ).body;
    expect(refusal.errors?.[0]?.message).toBeTruthy();

    await page.getByPlaceholder('Student Id').fill(who.studentId);
    await page.getByPlaceholder('Password').fill('not-the-password');
    await page.getByRole('button', { name: 'Login', exact: true }).click();
    expect(await noticeOfKind(page, 'error')).toBe(refusal.errors![0].message);
    expect(new URL(page.url()).pathname).toBe('/');
    expect(await storedText(page, STORAGE_KEYS.token)).toBeNull();
  });

  it('signs a student in with the token and the student record stored, and greets them on the dashboard', async () => {
    const { page } = journey.app;
    const who = DEMO.students.tunde;
    await signIn(page, who);
    expect(await storedText(page, STORAGE_KEYS.token)).toBeTruthy();
    expect(await storedRecord(page, STORAGE_KEYS.student)).toMatchObject({ id: who.id, studentId: who.studentId });
    await page.getByRole('heading', { name: `Welcome back, ${who.lastName}` }).waitFor();
  });

  it('redeems an exam code straight to the briefing with the exam record the server returned', async () => {
    const { page } = journey.app;
    const code = DEMO.spareExamCodes[0];
    const operations = recordOperations(page);
    await page.getByRole('button', { name: 'I have an exam code instead' }).click();
    await page.getByPlaceholder('Exam Code').fill(`  ${code} `);
    await page.getByPlaceholder('First Name').fill('Bola');
    await page.getByPlaceholder('Last Name').fill('Adewale');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
    expect(operations.names()).toContain('redeemExamCode');
    expect(operations.names()).not.toContain('exam');

    // Coming back with the resume box ticked returns the same record for the same candidate.
    const again = (
      await postGraphQL(journey.server, REDEEM_EXAM_CODE, {
        input: { code, firstName: 'Bola', lastName: 'Adewale', isResuming: true },
      })
    ).body;
    expect(again.errors).toBeUndefined();
    const examMeta = again.data.redeemExamCode.examMeta;
    expect(examMeta.examId).toBe(DEMO.exams.entrance.id);
    // The briefing may add its own members (session, time) once it has set up.
    expect(await storedRecord(page, STORAGE_KEYS.exam)).toMatchObject(examMeta);
    expect(await storedText(page, STORAGE_KEYS.token)).toBeTruthy();
  });

  it('refuses a used code without the resume box, showing the server message', async () => {
    const { page } = journey.app;
    const code = DEMO.spareExamCodes[1];
    const redeem = async () =>
      (
        await postGraphQL(journey.server, REDEEM_EXAM_CODE, {
          input: { code, firstName: 'Kemi', lastName: 'Ojo', isResuming: false },
        })
      ).body;
    expect((await redeem()).errors).toBeUndefined();
    const refusal = (await redeem()).errors?.[0]?.message;
    expect(refusal).toBeTruthy();

    await page.getByRole('button', { name: 'I have an exam code instead' }).click();
    await page.getByPlaceholder('Exam Code').fill(code);
    await page.getByPlaceholder('First Name').fill('Kemi');
    await page.getByPlaceholder('Last Name').fill('Ojo');
    await page.getByRole('button', { name: 'Continue' }).click();
    expect(await noticeOfKind(page, 'error')).toBe(refusal);
    expect(new URL(page.url()).pathname).toBe('/');

    await page.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Resume Exam' }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
  });
});
