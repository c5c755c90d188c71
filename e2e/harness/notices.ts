// What the notice area (#notification) tells the student.
import type { Page } from 'playwright-core';

/** The notice area's whole text as it stands. */
export const noticeText = (page: Page): Promise<string | null> => page.locator('#notification').textContent();

/** The message of the first notice of this kind, once one shows. */
export async function noticeOfKind(page: Page, kind: 'success' | 'error'): Promise<string> {
  const message = page.locator(`.notification-${kind} .notification-message`).first();
  await message.waitFor({ state: 'visible', timeout: 15_000 });
  return (await message.innerText()).trim();
}

/**
 * Keeps every text the notice area shows (notices replace each other quickly, as the
 * dashboard's own notices follow the briefing's). Call before the page navigates.
 */
export async function recordNotices(page: Page): Promise<() => Promise<string[]>> {
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as any).__notices = seen;
    new MutationObserver(() => {
      const text = document.getElementById('notification')?.innerText.trim();
      if (text && seen[seen.length - 1] !== text) seen.push(text);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  return () => page.evaluate(() => (window as any).__notices ?? []);
}
