// A sign-in that expires in the middle of a paper, against the exam server's own token lifetime:
// the saves are refused, the student is asked to sign in again over the paper (their own account
// only), the paper and the answers typed meanwhile stay, and once signed in the saves go on and
// the hand-in is taken. Away from the paper too: a start refused for it on the briefing asks the
// same, and goes again once the student has signed in.
import { expect, it } from 'vitest';
import {
  DEMO,
  eventually,
  expectAccessible,
  screenshot,
  setUpJourney,
  signIn,
  STORAGE_KEYS,
  storedAnswers,
  storedRecord,
  storedText,
} from '../harness';
import { startWriting } from './writingKit';

const TOKEN_TTL_SECS = 600;
const journey = setUpJourney({ server: { env: { EXAM_SERVER_TOKEN_TTL_SECS: String(TOKEN_TTL_SECS) } } });

it('expired mid-paper: the student signs in again over the paper, nothing is lost, and the saves go on', async () => {
  const tunde = DEMO.students.tunde;
  const { prepared, page, room, editor, questionId, saved } = await startWriting(journey, {
    student: tunde,
    timeAllowed: 4 * 3600,
    typed: 'before',
  });
  const oldToken = await storedText(page, STORAGE_KEYS.token);

  // The sign-in runs out; the next save is refused for it.
  await journey.server.admin.advanceClock(TOKEN_TTL_SECS + 60);
  await page.keyboard.type(' after');
  const prompt = page.getByRole('alertdialog', { name: 'Sign in again', exact: true });
  await prompt.waitFor({ timeout: 20_000 });
  await expect.poll(() => prompt.textContent()).toContain(`Student ID ${tunde.studentId}`);
  // Nothing was lost: the answer typed after the expiry is on screen and stored, unsent.
  expect(await editor.textContent()).toBe('before after');
  const kept = (await storedAnswers(page)) as Array<Array<Array<{ id: string; answer: string }>>>;
  expect(kept[0][0][0]).toMatchObject({ id: questionId, answer: '<p>before after</p>' });
  expect(await saved()).not.toContain('after');
  await expectAccessible(page, 'exam: sign in again');
  await screenshot(page, 'exam', 'sign-in-again');

  // A wrong password: the server's own word, and the prompt stays.
  const password = prompt.getByLabel('Password');
  await password.fill('not-the-password');
  await prompt.getByRole('button', { name: 'Sign in' }).click();
  await prompt.getByRole('alert').waitFor();
  expect((await prompt.getByRole('alert').textContent())?.length).toBeGreaterThan(0);

  await password.fill(tunde.password);
  await prompt.getByRole('button', { name: 'Sign in' }).click();
  await prompt.waitFor({ state: 'detached', timeout: 15_000 });
  expect(await storedText(page, STORAGE_KEYS.token)).not.toBe(oldToken);
  expect(await storedRecord(page, STORAGE_KEYS.exam)).toMatchObject({ sessionId: prepared.sessionId });
  // The answers kept meanwhile reach the server at once, and typing goes on as before.
  await eventually(async () => expect(await saved()).toContain('before after'), 15_000);
  await editor.click();
  await page.keyboard.press('End');
  await page.keyboard.type(' again');
  await eventually(async () => expect(await saved()).toContain('before after again'), 15_000);
  // The live channel follows the new sign-in: the screen is in its room again.
  await room.next(1);
});

it('a hand-in refused for the expired sign-in is sent again once the student has signed in', async () => {
  const ada = DEMO.students.ada;
  const { page, prepared } = await startWriting(journey, { student: ada, timeAllowed: 4 * 3600 });
  await journey.server.admin.advanceClock(TOKEN_TTL_SECS + 60);

  await page.locator('.exam-sidebar-submit').click();
  // Unanswered questions: the warning first, then hand in anyway.
  await page.locator('.message-card').getByRole('button', { name: 'Submit' }).click();
  const prompt = page.getByRole('alertdialog', { name: 'Sign in again', exact: true });
  await prompt.waitFor({ timeout: 20_000 });
  expect((await journey.server.admin.session(prepared.sessionId)).status).not.toBe('SUBMITTED');

  await prompt.getByLabel('Password').fill(ada.password);
  await prompt.getByRole('button', { name: 'Sign in' }).click();
  await page.waitForURL(/\/result$/, { timeout: 20_000 });
  await eventually(async () =>
    expect((await journey.server.admin.session(prepared.sessionId)).status).toBe('SUBMITTED'),
  );
});

it('expired after choosing the paper: the start refused on the briefing asks to sign in again, then goes on', async () => {
  const grace = DEMO.students.grace;
  const objective = DEMO.exams.internal.types.objective;
  const app = await journey.openApp();
  const { page } = app;
  await page.goto(`${app.url}/`);
  await signIn(page, grace);
  await page.locator(`.exam-action-select option[value="${objective}"]`).waitFor({ state: 'attached' });
  await page.locator('.exam-action-select').selectOption(objective);
  const start = page.locator('.exam-action-row button.exam-action-start');
  await expect.poll(() => start.isEnabled()).toBe(true);
  // The sign-in runs out while the student reads the dashboard.
  await journey.server.admin.advanceClock(TOKEN_TTL_SECS + 60);
  await start.click();

  const prompt = page.getByRole('alertdialog', { name: 'Sign in again', exact: true });
  await prompt.waitFor({ timeout: 20_000 });
  expect(new URL(page.url()).pathname).toBe('/briefing');
  await expect.poll(() => prompt.textContent()).toContain(`Student ID ${grace.studentId}`);
  // The prompt is the message: the server's words are not shown.
  expect(await page.locator('#notification').textContent()).not.toMatch(/expired/i);
  expect(await journey.server.admin.sessions({ studentId: grace.studentId, examTypeId: objective })).toEqual([]);
  await expectAccessible(page, 'briefing: sign in again');

  await prompt.getByLabel('Password').fill(grace.password);
  await prompt.getByRole('button', { name: 'Sign in' }).click();
  await prompt.waitFor({ state: 'detached', timeout: 15_000 });
  // The start went again with the new sign-in: the briefing shows the paper.
  await page.locator('.briefing-begin').waitFor({ timeout: 20_000 });
  expect(new URL(page.url()).pathname).toBe('/briefing');
  const sessionId = (await storedRecord(page, STORAGE_KEYS.exam))?.sessionId;
  expect((await journey.server.admin.session(sessionId)).status).toBe('NOT_STARTED');
});
