// Opening a screen directly, with the records the page would hold on arriving there by its own
// road. The journeys of the dashboard, the briefing and the whole student walk take that road.
import type { Page } from 'playwright-core';
import type { DashboardRecords, PreparedExam } from './records';
import { openWithRecords, type PageRecords } from './storage';

/** Opens /briefing as the dashboard leaves it: token, student and the chosen paper's exam record. */
export const openBriefing = (page: Page, origin: string, records: DashboardRecords): Promise<void> =>
  openWithRecords(page, origin, '/briefing', records);

/** Opens /exam as the briefing leaves it, and waits for the paper. */
export async function openExamScreen(
  page: Page,
  origin: string,
  prepared: PreparedExam & Pick<PageRecords, 'result'>,
): Promise<void> {
  await openWithRecords(page, origin, '/exam', prepared);
  await page.locator('.exam').waitFor();
}
