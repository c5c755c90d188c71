// The GraphQL operations a page sends, as the server sees them: named by the document's root
// field, so the keep-alive save (whose body names no operation) counts like any other.
import type { Page } from 'playwright-core';

export interface SentOperation {
  /** Root field of the document: "startExamSession", "saveExamSession", "exam", … */
  name: string;
  /** When the page sent it (Date.now()). */
  at: number;
}

export interface SentOperations {
  /** Every operation sent since recording began, in order. */
  readonly list: SentOperation[];
  names(): string[];
  count(name: string): number;
}

/** Records every GraphQL POST the page sends from now on. */
export function recordOperations(page: Page): SentOperations {
  const list: SentOperation[] = [];
  page.on('request', (request) => {
    if (request.method() !== 'POST' || !request.url().endsWith('/graphql')) return;
    let query = '';
    try {
      query = String((request.postDataJSON() as { query?: unknown } | null)?.query ?? '');
    } catch {
      // not a JSON body: recorded without a name
    }
    list.push({ name: /\{\s*(\w+)/.exec(query)?.[1] ?? '', at: Date.now() });
  });
  return {
    list,
    names: () => list.map((op) => op.name),
    count: (name) => list.filter((op) => op.name === name).length,
  };
}
