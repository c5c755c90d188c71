// The invigilator's control over a paper in progress, through the reference server's admin API
// and its live channel: pause and resume, extra time at time-up, a hand-in or flag delivered
// twice, and a reload during a pause.
import { describe, expect, it } from 'vitest';
import {
  DEMO,
  eventually,
  noticeText,
  openExamScreen,
  prepareExam,
  recordOperations,
  screenshot,
  setUpJourney,
  STORAGE_KEYS,
  storedRecord,
  type PrepareExamOptions,
} from '../harness';
import { pauseOverlay, timeText, watchRoomJoins } from './liveKit';

const journey = setUpJourney();
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function sit(
  student: keyof typeof DEMO.students,
  type: 'objective' | 'theory',
  extra: Partial<PrepareExamOptions> = {},
) {
  const prepared = await prepareExam(journey.server, {
    ...DEMO.students[student],
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types[type],
    timeAllowed: 3600,
    ...extra,
  });
  const app = await journey.openApp();
  const { page } = app;
  const room = watchRoomJoins(page);
  const ops = recordOperations(page);
  await openExamScreen(page, app.url, prepared);
  await room.next(0);
  return { prepared, page, room, ops };
}

describe('pause and resume', () => {
  it('covers the paper and holds the count; resumes from the same value; a reload comes back paused', async () => {
    const { prepared, page, room } = await sit('tunde', 'objective');
    await sleep(1500);
    await journey.server.admin.pause(prepared.sessionId);
    await pauseOverlay(page).getByRole('heading', { name: 'Assessment Paused' }).waitFor();
    await sleep(500); // a tick already under way when the pause arrived
    const held = await timeText(page);
    await screenshot(page, 'proctoring', 'paused');
    await sleep(2500);
    expect(await timeText(page)).toBe(held);

    await journey.server.admin.resume(prepared.sessionId);
    await eventually(async () => expect(await noticeText(page)).toContain('Your exam has been resumed.'));
    await pauseOverlay(page).waitFor({ state: 'detached' });
    // Counting on from where it stood, not from a value that ran on behind the overlay.
    expect(await timeText(page)).toBe(held);
    await eventually(async () => expect(await timeText(page)).not.toBe(held), 3000);

    // Paused while the page reloads: it starts unpaused, then the catch-up brings the pause back.
    await journey.server.admin.pause(prepared.sessionId);
    await pauseOverlay(page).waitFor();
    const joined = room.joins;
    await page.reload();
    await page.locator('.exam').waitFor();
    await room.next(joined);
    await pauseOverlay(page).getByRole('heading', { name: 'Assessment Paused' }).waitFor({ timeout: 10_000 });
    expect((await storedRecord(page, STORAGE_KEYS.exam))?.sessionId).toBe(prepared.sessionId);
    await journey.server.admin.resume(prepared.sessionId);
    await pauseOverlay(page).waitFor({ state: 'detached' });
  });
});

describe('extra time', () => {
  it('granted at time-up removes the overlay and the count runs again from 0:2:00', async () => {
    const { prepared, page } = await sit('ada', 'theory', {
      timeAllowed: 4,
      typeSettings: { submission: { autoSubmitOnTimeUp: false } },
    });
    const overlay = page.getByRole('alertdialog', { name: "Time's up" });
    await overlay.waitFor({ timeout: 15_000 });
    expect(await timeText(page)).toBe('0:0:00');
    await journey.server.admin.extend(prepared.sessionId, 120);
    await overlay.waitFor({ state: 'detached' });
    await eventually(async () =>
      expect(await noticeText(page)).toContain('The invigilator has extended your exam time.'),
    );
    const after = await timeText(page);
    expect(['0:2:00', '0:1:59']).toContain(after);
    await eventually(async () => expect(await timeText(page)).toMatch(/^0:1:5[0-8]$/), 5000);
    // Remaining and initial time rose together in the stored record.
    const stored = (await storedRecord(page, STORAGE_KEYS.exam))!;
    expect(stored.initialTime - prepared.exam.initialTime).toBe(120);
    await screenshot(page, 'proctoring', 'extended');
  });
});

describe('hand-in by the invigilator', () => {
  it.each([
    ['submit', 'grace', 'objective', 'SUBMITTED'],
    ['flag', 'grace', 'theory', 'FLAGGED'],
  ] as const)(
    '%s: the page saves and hands in once, though the change is announced twice',
    async (action, student, type, status) => {
      const { prepared, page, ops } = await sit(student, type);
      // An answer not yet saved: the hand-in saves it before it sends the paper.
      if (type === 'objective') await page.getByRole('radio').first().check();
      else {
        await page.locator('.question-view .ProseMirror').first().click();
        await page.keyboard.type('x = 2 or x = 3');
      }
      // Hold the page's hand-in on its way long enough for the repeat to arrive meanwhile.
      await journey.server.admin.delay(3000, 'submitResponse', 1);
      await journey.server.admin[action](prepared.sessionId);
      await journey.server.admin.request('POST', `/sessions/${prepared.sessionId}/announce`);
      // The hand-in's own notice keeps the invigilator's while it is on its way, and after.
      const told = `Your exam has been ${status === 'SUBMITTED' ? 'submitted' : 'flagged'} by the invigilator.`;
      await eventually(async () => expect(await noticeText(page)).toBe(`${told} Submitting your response…`));
      await page.waitForURL('**/result', { timeout: 20_000 });
      expect(await noticeText(page)).toContain(told);
      await sleep(500);
      expect(ops.count('submitResponse')).toBe(1);
      expect(ops.names().slice(-2)).toEqual(['saveExamSession', 'submitResponse']);
      const row = await journey.server.admin.session(prepared.sessionId);
      expect(row.status).toBe(status);
    },
  );
});
