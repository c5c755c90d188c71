// The paper's security rules in Chromium against the reference server: hiding the page and
// pasting are blocked or recorded, numbered for the student and reported at once; at the
// school's limit the server hands the paper in and the student lands on the dashboard.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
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
  storedText,
} from '../harness';
import type { ResultRecord } from '../../src/store/types';

// The demo exam watches tab switches, focus loss and copy/paste, and hands the paper in at the
// fifth violation.
const journey = setUpJourney();

async function sit(student: 'tunde' | 'ada', type: 'objective' | 'theory', earlierResult?: ResultRecord) {
  const prepared = await prepareExam(journey.server, {
    ...DEMO.students[student],
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types[type],
    timeAllowed: 3600,
  });
  const app = await journey.openApp();
  await app.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: app.url });
  const ops = recordOperations(app.page);
  await openExamScreen(app.page, app.url, earlierResult ? { ...prepared, result: earlierResult } : prepared);
  return { prepared, page: app.page, ops };
}

/**
 * The page is hidden and shown again. Headless Chromium keeps every page visible whatever is
 * done to its tabs or window, so the platform's own notification is played: the visibility
 * state turns hidden, "visibilitychange" fires, and the same again for visible.
 */
async function hideAndReturn(page: Page) {
  await page.evaluate(() => {
    for (const state of ['hidden', 'visible']) {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => state === 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    }
  });
}

async function pasteInto(page: Page, selector: string, text: string) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await page.locator(selector).first().click();
  await page.keyboard.press('Control+V');
}

describe('violations', () => {
  it('numbers a hidden page and pastes (also into the answer editor), and reports each', async () => {
    const { prepared, page, ops } = await sit('tunde', 'theory');
    const editor = '.question-view .ProseMirror';
    await page.locator(editor).first().click();
    await page.keyboard.type('my answer');

    await hideAndReturn(page);
    await eventually(async () =>
      expect(await noticeText(page)).toContain('Security violation detected: tab_switch. Violation #1'),
    );

    await pasteInto(page, editor, ' PASTED');
    await eventually(async () =>
      expect(await noticeText(page)).toContain('Security violation detected: copy_paste. Violation #2'),
    );
    await screenshot(page, 'proctoring', 'violation-paste');
    // Select-all and cut: blocked too, nothing leaves the editor.
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Control+X');
    await eventually(async () => expect(await noticeText(page)).toContain('Violation #3'));
    expect(await page.locator(editor).first().innerText()).toBe('my answer');

    // The context menu is blocked without a violation.
    const menuBlocked = await page
      .locator(editor)
      .first()
      .evaluate((el) => {
        const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        el.dispatchEvent(event);
        return event.defaultPrevented;
      });
    expect(menuBlocked).toBe(true);

    await eventually(async () => expect((await journey.server.admin.session(prepared.sessionId)).violations).toBe(3));
    expect(ops.count('reportViolation')).toBe(3);
    expect(await noticeText(page)).toContain('Violation #3');
  });

  it("at the limit the server hands the paper in and the dashboard says why; an earlier paper's result never stands in", async () => {
    // The live channel kept out, so the report's reply alone tells the page (see the next test).
    await journey.server.admin.blockLive(120_000);
    try {
      // The store still holds the result of a paper handed in before this one.
      const earlier: ResultRecord = {
        grades: [{ id: 'earlier', subject: { name: 'biology' }, percentage: 88, totalPoints: 10, totalQuestions: 10 }],
        review: [],
        timeTaken: 600,
      };
      const { prepared, page } = await sit('ada', 'objective', earlier);
      for (let n = 1; n <= 4; n += 1) {
        await hideAndReturn(page);
        await eventually(async () => expect(await noticeText(page)).toContain(`Violation #${n}`));
      }
      expect(new URL(page.url()).pathname).toBe('/exam');
      await hideAndReturn(page);
      await page.waitForURL('**/dashboard', { timeout: 15_000 });
      await eventually(async () =>
        expect(await noticeText(page)).toContain('Maximum violations reached. Exam auto-submitted.'),
      );
      await screenshot(page, 'proctoring', 'violation-limit-dashboard');
      expect(await storedText(page, STORAGE_KEYS.result)).toBeNull();
      expect(await journey.server.admin.session(prepared.sessionId)).toMatchObject({
        status: 'SUBMITTED',
        violations: 5,
      });
    } finally {
      await journey.server.admin.blockLive(0);
    }
  });

  it('at the limit with the live channel up, the page also hears the hand-in and leaves with the result', async () => {
    const { prepared, page, ops } = await sit('ada', 'theory');
    for (let n = 1; n <= 5; n += 1) await hideAndReturn(page);
    await page.waitForURL(/\/(result|dashboard)$/, { timeout: 15_000 });
    expect(await journey.server.admin.session(prepared.sessionId)).toMatchObject({
      status: 'SUBMITTED',
      violations: 5,
    });
    expect(ops.count('reportViolation')).toBe(5);
    expect(ops.count('submitResponse')).toBeLessThanOrEqual(1);
  });
});
