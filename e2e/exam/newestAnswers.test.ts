// The newest answer wins, whatever the network does: a slow save is never overtaken by an
// older one, and a computer the student was moved away from never undoes the answers given on
// the next one, while its own unsent answers still arrive.
import { describe, expect, it } from 'vitest';
import {
  DEMO,
  eventually,
  openExamScreen,
  prepareExam,
  recordNotices,
  recordOperations,
  setUpJourney,
} from '../harness';

const journey = setUpJourney();
const OBJECTIVE = { examId: DEMO.exams.internal.id, examTypeId: DEMO.exams.internal.types.objective };

describe('saves on a slow network', () => {
  it('sends one save at a time; the answer changed meanwhile goes next and is the one kept', async () => {
    const prepared = await prepareExam(journey.server, { ...DEMO.students.tunde, ...OBJECTIVE });
    const app = await journey.openApp();
    const { page } = app;
    const ops = recordOperations(page);
    await page.clock.install();
    await openExamScreen(page, app.url, prepared);
    await journey.server.admin.delay(3_000, 'saveExamSession', 1);

    await page.getByRole('radio', { name: '4', exact: true }).check();
    await page.clock.runFor(4_000); // the first save leaves and hangs for 3 s
    await eventually(async () => expect(ops.count('saveExamSession')).toBe(1));
    await page.getByRole('radio', { name: '8', exact: true }).check();
    await page.clock.runFor(24_000); // the debounce and the periodic tick ask to save meanwhile
    expect(ops.count('saveExamSession')).toBe(1);

    await eventually(async () =>
      expect((await journey.server.admin.answers(prepared.sessionId)).answers['q-om-1']).toBe('8'),
    );
    const saves = ops.list.filter((op) => op.name === 'saveExamSession');
    expect(saves).toHaveLength(2);
    expect(saves[1].at - saves[0].at).toBeGreaterThanOrEqual(2_500); // only after the first came back
  });
  it('a keep-alive sent while a save is on its way is kept though that older save lands after it', async () => {
    const prepared = await prepareExam(journey.server, { ...DEMO.students.tunde, ...OBJECTIVE });
    const app = await journey.openApp();
    const { page } = app;
    const admin = journey.server.admin;
    const savedAnswer = async () => (await admin.answers(prepared.sessionId)).answers['q-om-1'];
    // The clock stands still, so every request of the page counts the same time used.
    await page.clock.install();
    await openExamScreen(page, app.url, prepared);
    await admin.delay(3_000, 'saveExamSession', 1);

    const firstSave = page.waitForRequest((request) => (request.postData() ?? '').includes('saveExamSession'));
    await page.getByRole('radio', { name: '4', exact: true }).check();
    await page.clock.runFor(4_000); // the save of "4" leaves and hangs for 3 s
    const slow = await firstSave;
    await page.getByRole('radio', { name: '8', exact: true }).check();
    // The window is hidden: the keep-alive carries "8" and lands first.
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await eventually(async () => expect(await savedAnswer()).toBe('8'));

    // The save of "4" lands last and puts nothing back.
    await slow.response();
    expect(await savedAnswer()).toBe('8');
    // The page goes on: its next answer is newer than the keep-alive and is kept.
    await page.getByRole('radio', { name: '4', exact: true }).check();
    await page.clock.runFor(4_000);
    await eventually(async () => expect(await savedAnswer()).toBe('4'));
  });
});

describe('two computers', () => {
  it("computer 1's old copy never undoes computer 2's answers; its own unsent answer still arrives", async () => {
    const ada = DEMO.students.ada;
    const admin = journey.server.admin;
    const first = await prepareExam(journey.server, { ...ada, ...OBJECTIVE });
    const one = await journey.openApp();
    await one.page.clock.install();
    await openExamScreen(one.page, one.url, first);
    await one.page.getByRole('radio', { name: '4', exact: true }).check();
    await one.page.getByRole('button', { name: 'Next', exact: true }).click();
    await one.page.getByRole('radio', { name: '7/8' }).check();
    await one.page.clock.runFor(4_000);
    await eventually(async () =>
      expect((await admin.answers(first.sessionId)).answers).toMatchObject({ 'q-om-1': '4', 'q-om-2': '<p>7/8</p>' }),
    );

    // Computer 1 loses the network; the student changes the first answer there, unsent.
    await one.context.setOffline(true);
    await one.page.getByRole('button', { name: 'Previous', exact: true }).click();
    await one.page.getByRole('radio', { name: '8', exact: true }).check();
    await one.page.clock.runFor(4_000);

    // The invigilator moves the student to computer 2, which resumes with the saved answers.
    const second = await prepareExam(journey.server, { ...ada, ...OBJECTIVE });
    expect(second.sessionId).toBe(first.sessionId);
    const two = await journey.openApp();
    await openExamScreen(two.page, two.url, second);
    await two.page.getByRole('button', { name: 'Next', exact: true }).click();
    await two.page.getByRole('radio', { name: '1/2' }).check();
    await two.page.getByRole('button', { name: 'Next', exact: true }).click();
    await two.page.getByRole('radio', { name: '10 cm' }).check();
    await eventually(
      async () =>
        expect((await admin.answers(first.sessionId)).answers).toMatchObject({
          'q-om-2': '<p>1/2</p>',
          'q-om-3': '10 cm',
        }),
      15_000,
    );

    // Back on computer 1 the network returns: its whole list goes, old values and all.
    await one.context.setOffline(false);
    for (let i = 0; i < 4; i += 1) await one.page.clock.runFor(16_000);
    await eventually(async () =>
      expect((await admin.answers(first.sessionId)).answers).toMatchObject({
        'q-om-1': '8', // changed on computer 1 and never sent: the student's latest word there
        'q-om-2': '<p>1/2</p>', // given on computer 2 later: computer 1's old "7/8" does not undo it
        'q-om-3': '10 cm',
      }),
    );
  });
});

describe("two computers, computer 1's network out while the student was moved", () => {
  // The first question, changed on both computers since computer 1 last heard from the server:
  // on computer 1, then later on computer 2; or on computer 2, then later on computer 1 when the
  // student came back. The later change is kept on the server and shown on computer 1 once its
  // network returns, whether its page stayed open or was reloaded (the app restarted) before then.
  it.each([
    {
      road: 'page open, computer 2 later: its answer stands',
      onOneThen: '8',
      onTwoLater: null,
      reloaded: false,
      kept: '2',
      toldItGaveWay: true,
    },
    {
      road: 'page open, computer 1 later: its answer stands',
      onOneThen: null,
      onTwoLater: '7',
      reloaded: false,
      kept: '7',
      toldItGaveWay: false,
    },
    {
      road: 'reloaded, computer 2 later: its answer stands',
      onOneThen: '8',
      onTwoLater: null,
      reloaded: true,
      kept: '2',
      toldItGaveWay: true,
    },
    {
      road: 'reloaded, computer 1 later: its answer stands',
      onOneThen: null,
      onTwoLater: '7',
      reloaded: true,
      kept: '7',
      toldItGaveWay: false,
    },
  ])('$road', async ({ onOneThen, onTwoLater, reloaded, kept, toldItGaveWay }) => {
    // A fresh server of its own: Ada's session of the paper starts clean.
    const server = await journey.startServer();
    const admin = server.admin;
    const first = await prepareExam(server, { ...DEMO.students.ada, ...OBJECTIVE });
    const one = await journey.openApp();
    const notices = await recordNotices(one.page);
    await one.page.clock.install();
    await openExamScreen(one.page, one.url, first);
    const saved = async () => (await admin.answers(first.sessionId)).answers['q-om-1'];
    await one.page.getByRole('radio', { name: '4', exact: true }).check();
    await one.page.clock.runFor(4_000);
    await eventually(async () => expect(await saved()).toBe('4'));

    await one.context.setOffline(true);
    if (onOneThen) {
      await one.page.getByRole('radio', { name: onOneThen, exact: true }).check();
      // Computer 1 stands with its change unsent while the student is moved.
      await one.page.clock.runFor(300_000);
    }

    // The student answers the same question on computer 2, which saves it.
    const second = await prepareExam(server, { ...DEMO.students.ada, ...OBJECTIVE });
    const two = await journey.openApp();
    await openExamScreen(two.page, two.url, second);
    await two.page.getByRole('radio', { name: '2', exact: true }).check();
    await eventually(async () => expect(await saved()).toBe('2'), 15_000);

    if (onTwoLater) {
      // Five minutes later the student is back at computer 1 and changes the answer there.
      await admin.advanceClock(300);
      await one.page.getByRole('radio', { name: onTwoLater, exact: true }).check();
      await one.page.clock.runFor(4_000);
    }

    if (reloaded) {
      // The app restarts on computer 1 while the exam server is still out of its reach (its
      // page is on the computer itself): the unsent change is all it has, with when it was made.
      const unreachable = `${server.url}/**`;
      await one.context.route(unreachable, (route) => route.abort('internetdisconnected'));
      await one.context.setOffline(false);
      await one.page.reload();
      await one.page.locator('.exam').waitFor();
      await one.page.clock.runFor(4_000);
      await one.context.unroute(unreachable);
    } else {
      // Computer 1's network returns; its saves go out again with its whole list.
      await one.context.setOffline(false);
    }
    for (let i = 0; i < 4; i += 1) await one.page.clock.runFor(16_000);
    await eventually(async () => {
      expect(await saved()).toBe(kept);
      await expect(one.page.getByRole('radio', { name: kept, exact: true }).isChecked()).resolves.toBe(true);
    });
    // Nothing left unsent on computer 1, and nothing more that would change the server's answer.
    for (let i = 0; i < 2; i += 1) await one.page.clock.runFor(16_000);
    expect(await saved()).toBe(kept);
    const told = await notices();
    expect(told.filter((text) => /answered later on another computer/.test(text))).toHaveLength(toldItGaveWay ? 1 : 0);
    expect(told.filter((text) => /reload/i.test(text))).toEqual([]);
  });
});
