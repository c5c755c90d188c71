// Student journeys in the real host window (WebKitGTK under Xvfb and openbox), on the roads of
// e2e/journey/roads.ts (the journey kit's steps, as the Chromium journeys take), against the
// reference exam server: a first-time student from the sign-in form through the guide, the
// briefing's wait, every tool and the invigilator to the result, with a reload mid-paper; the
// theory paper with the rich editor and the maths dialog until its time runs out, then the
// results history; and a walk-up candidate with an exam code. Run by scripts/test-host-e2e.sh;
// skipped without it.
import { describe, expect, it } from 'vitest';
import {
  chooseOption,
  closeGuide,
  DEMO,
  eventually,
  signInWithCode,
  STORAGE_KEYS,
  stored,
  storedAnswerList,
  until,
  waitFor,
  waitOutBriefing,
  write,
} from '../harness';
import { firstTimeStudentSits, handInFirstPaper, resultsHistory, theoryUntilTimeRunsOut } from '../journey/roads';
import { grabScreen } from './screenGrab';
import { canOpenWindow, setUpWindowJourney } from './windowApp';

const BRIEFING_WAIT_SECS = 3;
const THEORY_SECS = 45;
const journey = setUpWindowJourney({ internalExamSettings: { timing: { minBriefingWaitSecs: BRIEFING_WAIT_SECS } } });

describe.skipIf(!canOpenWindow)('student journeys in the host window', () => {
  it('a first-time student: guide, briefing, every tool, the invigilator, a reload, the hand-in and the result', async () => {
    const { student: s } = await journey.open();
    const sat = await firstTimeStudentSits(s, journey.server, BRIEFING_WAIT_SECS);
    grabScreen('journey-first-paper');

    // A reload mid-paper: the same screen, both answers in place, the notes kept.
    await s.reload();
    await waitFor(s, '.exam .question-view', 30_000);
    expect(await s.run('return location.pathname')).toBe('/exam');
    const answered = await until<number>(s, 'return document.querySelectorAll(".question-grid-button-answered").length');
    expect(answered).toBe(2);
    const responses = ((await storedAnswerList<any[]>(s)) ?? []).flat(2);
    expect(responses.find((r: any) => r.id === sat.objective.id)?.answer).toBe(sat.objective.answer);
    expect(await s.run('return localStorage.getItem(arguments[0])', STORAGE_KEYS.studentNotes)).toBe(
      '<p>Q2 flagged, come back</p>',
    );

    await handInFirstPaper(s, journey.server, sat);
    grabScreen('journey-result');
  });

  it('the theory paper: a formula from the maths dialog, an elective, the time running out, the results history', async () => {
    await journey.server.admin.patchExamType(DEMO.exams.internal.types.theory, { timeAllowed: THEORY_SECS });
    const { student: s } = await journey.open();
    await theoryUntilTimeRunsOut(s, journey.server, THEORY_SECS);
    // The formula is drawn in the answer, not left as its source.
    const rows = await resultsHistory(s, DEMO.students.grace);
    expect(rows[0]).toMatch(/^Second Term Examination 2026 - Theory Paper\s+Handed in/);
    grabScreen('journey-my-results');
  });

  it('a walk-up candidate: the exam code, the guide after the sign-in, the briefing and a written answer', async () => {
    await journey.server.admin.patchExamSettings(DEMO.exams.entrance.id, { timing: { minBriefingWaitSecs: 0 } });
    const { student: s } = await journey.open();
    await signInWithCode(s, { code: DEMO.examCode, firstName: 'Zainab', lastName: 'Danjuma' });
    await closeGuide(s);
    await waitOutBriefing(s);
    const { sessionId } = (await stored(s, STORAGE_KEYS.exam))!;
    const paper = (await stored<any[]>(s, STORAGE_KEYS.questions))!;
    const first = paper[0].sections[0].questions[0];
    const answer = await chooseOption(s, 0);
    const verbal = paper[0].sections[1];
    const written = verbal.questions.find((q: any) => q.questionType === 'SHORT_ANSWER');
    await s.click({ css: '.exam-tabs-sections .exam-tab', text: 'Verbal Reasoning' });
    await s.click({ css: '.question-grid button', text: `Verbal Reasoning question ${verbal.questions.indexOf(written) + 1}` });
    await write(s, written.id, 'I would like to learn science here.');
    await eventually(async () => {
      const { answers } = await journey.server.admin.answers(sessionId);
      expect(answers[first.id]).toBe(answer);
      expect(answers[written.id]).toContain('I would like to learn science here.');
    }, 20_000);
  });
});
