// The roads of roads.ts in Chromium, through the same steps the real host window takes
// (e2e/host/journeys.test.ts): a first-time student's objective paper from the sign-in form to
// the result, and a theory paper whose time runs out.
import { describe, expect, it } from 'vitest';
import { chromiumStudent, DEMO, setUpJourney } from '../harness';
import { firstTimeStudentSits, handInFirstPaper, resultsHistory, theoryUntilTimeRunsOut } from './roads';

const BRIEFING_WAIT_SECS = 3;
const THEORY_SECS = 40;
const journey = setUpJourney({
  server: { internalExamSettings: { timing: { minBriefingWaitSecs: BRIEFING_WAIT_SECS } } },
});

describe('the roads, in Chromium', () => {
  it('a first-time student: guide, briefing, every tool, the invigilator, the hand-in and the result', async () => {
    const app = await journey.openApp();
    const s = chromiumStudent(app.page);
    const sat = await firstTimeStudentSits(s, journey.server, BRIEFING_WAIT_SECS);
    await handInFirstPaper(s, journey.server, sat);
    expect(app.errors).toEqual([]);
  });

  it('the theory paper until its time runs out, then the results history', async () => {
    await journey.server.admin.patchExamType(DEMO.exams.internal.types.theory, { timeAllowed: THEORY_SECS });
    const app = await journey.openApp();
    const s = chromiumStudent(app.page);
    await theoryUntilTimeRunsOut(s, journey.server, THEORY_SECS);
    const rows = await resultsHistory(s, DEMO.students.grace);
    expect(rows[0]).toMatch(/^Second Term Examination 2026 - Theory Paper\s+Handed in/);
  });
});
