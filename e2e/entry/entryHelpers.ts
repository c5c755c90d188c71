// Shared steps of the entry journeys: talking to the exam server the way the page does
// (to compare what the page shows with what the server says) and reading the page's state.
import type { Page } from 'playwright-core';
import type { ExamServer } from '../harness';

/** Sends one GraphQL operation to the exam server; returns the whole reply body. */
export async function graphql(server: ExamServer, query: string, variables: Record<string, unknown>, token = '') {
  const res = await fetch(`${server.url}/graphql`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: token ? `Bearer ${token}` : '' },
    body: JSON.stringify({ query, variables }),
  });
  return (await res.json()) as { data?: any; errors?: { message: string; extensions?: Record<string, unknown> }[] };
}

/** The text of the notice bar once it shows a notice of this kind. */
export async function noticeText(page: Page, kind: 'success' | 'error'): Promise<string> {
  const message = page.locator(`.notification-${kind} .notification-message`).first();
  await message.waitFor({ state: 'visible', timeout: 15_000 });
  return (await message.innerText()).trim();
}

export const storageLength = (page: Page) => page.evaluate(() => localStorage.length);
export const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

/** Every GraphQL operation name the page sends from now on. */
export function recordOperations(page: Page): string[] {
  const names: string[] = [];
  page.on('request', (req) => {
    if (!req.url().endsWith('/graphql') || req.method() !== 'POST') return;
    try {
      names.push(JSON.parse(req.postData() ?? '{}').operationName ?? '');
    } catch {
      names.push('');
    }
  });
  return names;
}
