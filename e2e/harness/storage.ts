// The page's local storage: filled the way the page itself fills it, before a screen opens, and
// read back under the page's own keys.
import type { Page } from 'playwright-core';
import { STORAGE_KEYS } from '../../src/store/storageKeys';
import type { ExamRecord, ResponseList, ResultRecord, StudentRecord, SubjectBlock } from '../../src/store/types';
import { STORED_ANSWERS_BODY } from './storedAnswers';

export { EXAM_KEYS, STORAGE_KEYS } from '../../src/store/storageKeys';

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

/** What the page keeps between screens. */
export interface PageRecords {
  token?: string;
  student?: StudentRecord | null;
  exam?: ExamRecord | null;
  questions?: SubjectBlock[];
  responses?: ResponseList;
  time?: number;
  result?: ResultRecord;
}

const RECORDS = ['token', 'student', 'exam', 'questions', 'responses', 'time', 'result'] as const;

/** The entries the page writes for these records: the token as it is, every other record as JSON. */
export function storageEntries(records: PageRecords): Record<string, string> {
  const entries: Record<string, string> = {};
  for (const name of RECORDS) {
    const value = records[name];
    if (value !== undefined) entries[STORAGE_KEYS[name]] = name === 'token' ? String(value) : JSON.stringify(value);
  }
  return entries;
}

/**
 * Empties the local storage of the page's origin and writes `entries`. It does so on a plain file
 * of that origin, so no screen runs (and writes) meanwhile.
 */
export async function seedStorage(page: Page, origin: string, entries: Record<string, string>): Promise<void> {
  await page.goto(`${origin}/robots.txt`);
  await page.evaluate((values) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
  }, entries);
}

/** Stores the records in place of whatever the page held, then opens `route`. */
export async function openWithRecords(page: Page, origin: string, route: string, records: PageRecords): Promise<void> {
  await seedStorage(page, origin, storageEntries(records));
  await page.goto(`${origin}${route}`);
}

/** The text the page stored under `key`, or null. */
export const storedText = (page: Page, key: StorageKey): Promise<string | null> =>
  page.evaluate((k) => localStorage.getItem(k), key);

/** The record the page stored under `key`, parsed; null when there is none. */
export async function storedRecord<T = any>(page: Page, key: StorageKey): Promise<T | null> {
  const text = await storedText(page, key);
  return text === null ? null : (JSON.parse(text) as T);
}

/** The answer list a reload of the page would find (see storedAnswers.ts); null when there is none. */
export const storedAnswers = <T = any>(page: Page): Promise<T | null> =>
  page.evaluate(`(() => {${STORED_ANSWERS_BODY}})()`);

/** Every key the page's local storage holds. */
export const storedKeys = (page: Page): Promise<string[]> => page.evaluate(() => Object.keys(localStorage));

/** Every key of the page's local storage with its text, to compare byte for byte. */
export const storageSnapshot = (page: Page): Promise<Record<string, string>> =>
  page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
