// What the proctoring journeys watch on the page's side: the live channel's room joins (an
// invigilator's change reaches only pages in the room, so a test acts after the join), the
// remaining time and the pause overlay.
import type { Page } from 'playwright-core';

/** Counts "joinExamRoom" messages, whether sent over long polling or the websocket. */
export function watchRoomJoins(page: Page) {
  let joins = 0;
  const count = (payload: string | Buffer | null | undefined) => {
    if (payload && String(payload).includes('joinExamRoom')) joins += 1;
  };
  page.on('request', (request) => {
    if (request.method() === 'POST' && request.url().includes('/socket-io/')) count(request.postData());
  });
  page.on('websocket', (ws) => ws.on('framesent', (frame) => count(frame.payload)));
  return {
    get joins() {
      return joins;
    },
    /** Waits for a join after the `seen` joins already counted, then a moment for the server. */
    async next(seen: number, timeoutMs = 15_000) {
      const deadline = Date.now() + timeoutMs;
      while (joins <= seen) {
        if (Date.now() > deadline) throw new Error('the page did not join its exam room');
        await new Promise((r) => setTimeout(r, 50));
      }
      await new Promise((r) => setTimeout(r, 300));
    },
  };
}

export const timeText = (page: Page) => page.locator('.exam-sidebar-time .time-value').textContent();
// The pause overlay the student meets: on the exam screen that is the screen's own, the layer's
// copy under it being hidden from assistive technology.
export const pauseOverlay = (page: Page) => page.getByRole('alertdialog', { name: 'Assessment Paused' });
