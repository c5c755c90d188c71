import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DEMO, openApp, signIn, startExamServer, type ExamServer, type OpenApp } from '../harness';
import { graphql, noticeText, recordOperations, stored } from './entryHelpers';

const LOGIN =
  'mutation studentLogin($studentId: String!, $password: String!) { studentLogin(studentId: $studentId, password: $password) { token } }';
const REDEEM = `mutation redeemExamCode($input: RedeemExamCodeInput!) { redeemExamCode(input: $input) { token examMeta {
  name instructions examId type examTypeId questionIds
  typeSettings { navigation { allowBackNavigation showOneQuestionAtATime } randomization { shuffleSubjects shuffleSections shuffleQuestions shuffleOptions } submission { autoSubmitOnTimeUp } }
  cass { id name } term { id name }
  settings { timing { durationMode lateEntryAllowed lateEntryGracePeriod autoSubmitOnEnd minBriefingWaitSecs }
    behavior { shuffleQuestions shuffleOptions showOneQuestionAtATime allowBackNavigation randomizePerStudent }
    security { preventTabSwitch preventCopyPaste fullscreenMode trackFocusLoss maxViolations autoSubmitOnViolation } } } } }`;

describe('signing in', () => {
  let server: ExamServer;
  let app: OpenApp;

  beforeAll(async () => {
    server = await startExamServer();
  });
  afterAll(async () => {
    await server?.stop();
  });
  beforeEach(async () => {
    app = await openApp(server);
  });
  afterEach(async () => {
    await app?.close();
  });

  it("shows the server's own refusal for a wrong password and stores nothing", async () => {
    const { page } = app;
    const who = DEMO.students.tunde;
    const refusal = await graphql(server, LOGIN, { studentId: who.studentId, password: 'not-the-password' });
    expect(refusal.errors?.[0]?.message).toBeTruthy();

    await page.getByPlaceholder('Student Id').fill(who.studentId);
    await page.getByPlaceholder('Password').fill('not-the-password');
    await page.getByRole('button', { name: 'Login', exact: true }).click();
    expect(await noticeText(page, 'error')).toBe(refusal.errors![0].message);
    expect(new URL(page.url()).pathname).toBe('/');
    expect(await stored(page, 'token')).toBeNull();
  });

  it('signs a student in with the token and the student record stored, and greets them on the dashboard', async () => {
    const { page } = app;
    const who = DEMO.students.tunde;
    await signIn(page, who);
    expect(await stored(page, 'token')).toBeTruthy();
    expect(JSON.parse((await stored(page, 'student'))!)).toMatchObject({ id: who.id, studentId: who.studentId });
    await page.getByRole('heading', { name: `Welcome back, ${who.lastName}` }).waitFor();
  });

  it('redeems an exam code straight to the briefing with the exam record the server returned', async () => {
    const { page } = app;
    const code = DEMO.spareExamCodes[0];
    const operations = recordOperations(page);
    await page.getByRole('button', { name: 'I have an exam code instead' }).click();
    await page.getByPlaceholder('Exam Code').fill(`  ${code} `);
    await page.getByPlaceholder('First Name').fill('Bola');
    await page.getByPlaceholder('Last Name').fill('Adewale');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
    expect(operations).toContain('redeemExamCode');
    expect(operations).not.toContain('exam');

    // Coming back with the resume box ticked returns the same record for the same candidate.
    const again = await graphql(server, REDEEM, {
      input: { code, firstName: 'Bola', lastName: 'Adewale', isResuming: true },
    });
    expect(again.errors).toBeUndefined();
    const examMeta = again.data.redeemExamCode.examMeta;
    expect(examMeta.examId).toBe(DEMO.exams.entrance.id);
    // The briefing may add its own members (session, time) once it has set up.
    expect(JSON.parse((await stored(page, 'exam'))!)).toMatchObject(examMeta);
    expect(await stored(page, 'token')).toBeTruthy();
  });

  it('refuses a used code without the resume box, showing the server message', async () => {
    const { page } = app;
    const code = DEMO.spareExamCodes[1];
    const first = await graphql(server, REDEEM, {
      input: { code, firstName: 'Kemi', lastName: 'Ojo', isResuming: false },
    });
    expect(first.errors).toBeUndefined();
    const second = await graphql(server, REDEEM, {
      input: { code, firstName: 'Kemi', lastName: 'Ojo', isResuming: false },
    });
    const refusal = second.errors?.[0]?.message;
    expect(refusal).toBeTruthy();

    await page.getByRole('button', { name: 'I have an exam code instead' }).click();
    await page.getByPlaceholder('Exam Code').fill(code);
    await page.getByPlaceholder('First Name').fill('Kemi');
    await page.getByPlaceholder('Last Name').fill('Ojo');
    await page.getByRole('button', { name: 'Continue' }).click();
    expect(await noticeText(page, 'error')).toBe(refusal);
    expect(new URL(page.url()).pathname).toBe('/');

    await page.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Resume Exam' }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
  });
});
