import { describe, expect, it } from 'vitest';
import { START_EXAM_SESSION } from '../../src/components/query/operations';
import {
  DEMO,
  noticeOfKind,
  postGraphQL,
  recordOperations,
  setUpJourney,
  signIn,
  STORAGE_KEYS,
  storedKeys,
  storedRecord,
  storedText,
} from '../harness';

const internal = DEMO.exams.internal;

describe('the dashboard', () => {
  const journey = setUpJourney({ app: 'test' });

  const chooseType = (typeName: string) =>
    journey.app.page.getByRole('combobox', { name: 'Exam type' }).selectOption({ label: typeName });

  it('shows the exam, tells the attempts of a chosen paper type, and hands the briefing its record', async () => {
    const { page } = journey.app;
    const who = DEMO.students.tunde;
    await signIn(page, who);
    await page.getByRole('heading', { name: 'Second Term Examination 2026' }).waitFor();
    expect(await noticeOfKind(page, 'success')).toBe('Exam info loaded successfully');
    await page.getByText('Mathematics - Paper 1').first().waitFor();

    // Never attempted: no badge, Start Test.
    await chooseType('Objective Paper');
    await page.getByRole('button', { name: 'Start Test' }).waitFor();
    expect(await page.locator('.exam-action-badge').count()).toBe(0);

    // A session made elsewhere (another machine) shows as resumable once the type is chosen again.
    const token = (await storedText(page, STORAGE_KEYS.token))!;
    const { body: started } = await postGraphQL(
      journey.server,
      START_EXAM_SESSION,
      { input: { exam: internal.id, examType: internal.types.objective, student: who.id, school: DEMO.school.id } },
      { token },
    );
    expect(started.errors).toBeUndefined();
    await chooseType('Select Exam Type');
    await chooseType('Objective Paper');
    await page.getByText('Session in progress · attempt 1').waitFor();

    // Handed in with one attempt allowed: exhausted.
    await journey.server.admin.submit(started.data.startExamSession.sessionId);
    await chooseType('Select Exam Type');
    await chooseType('Objective Paper');
    await page.getByText('1/1 attempts used').waitFor();
    expect(await page.getByRole('button', { name: 'Attempts Used' }).isDisabled()).toBe(true);

    // The school allows a second attempt for this student.
    await journey.server.admin.setOverride({
      studentId: who.id,
      examTypeId: internal.types.objective,
      attemptLimit: 2,
    });
    await chooseType('Select Exam Type');
    await chooseType('Objective Paper');
    await page.getByText('1/2 attempts used').waitFor();
    await page.getByRole('button', { name: 'Start Test' }).click();
    await page.waitForURL('**/briefing', { timeout: 15_000 });
    expect(await storedRecord(page, STORAGE_KEYS.exam)).toMatchObject({
      name: internal.name,
      examId: internal.id,
      type: 'objective paper',
      examTypeId: internal.types.objective,
      questionIds: [DEMO.papers.objectiveMaths, DEMO.papers.objectiveEnglish, DEMO.papers.objectivePhysics],
    });
  });

  it.each([
    [
      'musa',
      'Your school has removed you from the list of students taking this exam. Please speak to your invigilator.',
    ],
    ['chioma', 'This exam is not for your class.'],
  ] as const)('shows %s only the reason the exam is closed to them', async (name, reason) => {
    const { page } = journey.app;
    await signIn(page, DEMO.students[name]);
    await page.getByText(reason).waitFor();
    expect(await page.getByRole('combobox', { name: 'Exam type' }).count()).toBe(0);
  });

  it('keeps a student with no subject under the paper type off the briefing without asking the server', async () => {
    const { page } = journey.app;
    await signIn(page, DEMO.students.emeka);
    await page.getByRole('heading', { name: 'Second Term Examination 2026' }).waitFor();
    const operations = recordOperations(page);
    await chooseType('Objective Paper');
    await page.getByRole('button', { name: 'Start Test' }).click();
    expect(await noticeOfKind(page, 'error')).toBe(
      'You are not currently registered for any subjects under this paper type. Please contact your school administrator.',
    );
    expect(new URL(page.url()).pathname).toBe('/dashboard');
    expect(operations.names().filter((op) => op !== 'existingSession')).toEqual([]);
    expect(await journey.server.admin.findSession({ studentId: DEMO.students.emeka.id })).toBeNull();
  });

  it("keeps the browser's Back on the dashboard", async () => {
    const { page } = journey.app;
    await signIn(page, DEMO.students.grace);
    await page.getByRole('heading', { name: 'Second Term Examination 2026' }).waitFor();
    for (let i = 0; i < 4; i += 1) {
      await page.goBack();
      await page.waitForTimeout(150);
      expect(new URL(page.url()).pathname).toBe('/dashboard');
    }
    await page.getByRole('button', { name: 'Logout' }).waitFor();
  });

  it('signs out: local storage empties, the notice shows, and every guarded path leads to the sign-in screen', async () => {
    const { page } = journey.app;
    await signIn(page, DEMO.students.grace);
    await page.getByRole('heading', { name: 'Second Term Examination 2026' }).waitFor();
    const operations = recordOperations(page);
    await page.getByRole('button', { name: 'Logout' }).click();
    await page.waitForURL((url) => url.pathname === '/');
    expect(await noticeOfKind(page, 'success')).toBe('Logged out successfully');
    expect(await storedKeys(page)).toEqual([]);
    expect(operations.names()).toEqual([]);

    for (const path of [
      '/dashboard',
      '/briefing',
      '/exam',
      '/result',
      '/settings',
      '/my-results',
      '/my-results/s1',
      '/practice',
      '/practice-setup',
      '/practice-result',
    ]) {
      await page.goto(new URL(path, page.url()).toString());
      await page.getByRole('heading', { name: 'Login' }).waitFor();
      expect(new URL(page.url()).pathname, path).toBe('/');
    }
  });
});
