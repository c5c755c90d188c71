// What the proctoring journeys watch on the page's side: the live channel's room joins (an
// invigilator's change reaches only pages in the room, so a test acts after the join) and the
// GraphQL operations the page sends.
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

/** Records the GraphQL operations (by root field) the page sends, in order. */
export function watchOperations(page: Page) {
  const sent: string[] = [];
  page.on('request', (request) => {
    if (request.method() !== 'POST' || !request.url().endsWith('/graphql')) return;
    const query = String((request.postDataJSON() as { query?: string } | null)?.query ?? '');
    const m = /\{\s*(\w+)/.exec(query);
    if (m) sent.push(m[1]);
  });
  return { sent, count: (field: string) => sent.filter((s) => s === field).length };
}

export const timeText = (page: Page) => page.locator('.exam-sidebar-time .time-value').textContent();
export const noticeText = (page: Page) => page.locator('#notification').textContent();
export const pauseOverlay = (page: Page) => page.locator('#overlay .pause-overlay');
