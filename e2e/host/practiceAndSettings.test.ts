// The settings screen and the interface tutorial in the real host window, against the reference
// exam server: a student turns moving on after an answer off, sits the objective paper with it
// off, loses the whole application to a kill -9 mid-paper, takes the tutorial over the exam in
// progress, and comes back to the exam with the answer in place and hands it in. Run by
// scripts/test-host-e2e.sh; skipped without it.
import { expect, it } from 'vitest';
import { PRACTICE_QUESTIONS } from '../../src/components/practice/practiceExam';
import { MY_EXAM_PREFERENCES, STUDENT_LOGIN } from '../../src/components/query/operations';
import {
  button,
  chooseOption,
  DEMO,
  eventually,
  graphqlData,
  handIn,
  RESULT_SAYS,
  signInWithId,
  startPaper,
  STORAGE_KEYS,
  stored,
  type Student,
  textOf,
  until,
  waitFor,
  waitForPath,
  waitOutBriefing,
} from '../harness';
import { grabScreen } from './screenGrab';
import { canOpenWindow, setUpWindowJourney } from './windowApp';

const journey = setUpWindowJourney({ internalExamSettings: { timing: { minBriefingWaitSecs: 0 } } });
const WHO = DEMO.students.tunde;
const MOVE_ON = 'button[role="switch"][aria-labelledby]';

async function moveOnOnServer(): Promise<boolean> {
  const { token } = (await graphqlData(journey.server, STUDENT_LOGIN, WHO)).studentLogin;
  return (await graphqlData(journey.server, MY_EXAM_PREFERENCES, {}, token)).myExamPreferences.autoAdvance;
}

/** The tutorial's three questions: the first two with the key, the last with a wrong option. */
async function takeTutorial(s: Student) {
  for (const [i, q] of PRACTICE_QUESTIONS.entries()) {
    await waitFor(s, { css: '.question-view-number', text: `Question ${i + 1}` });
    const option = i < 2 ? q.answer : q.options.find((o) => o !== q.answer)!;
    await s.click(`.question-view .radio-input-button[value="${option}"]`);
    if (i < PRACTICE_QUESTIONS.length - 1) await s.click({ css: '.exam-nav-bar-button', text: 'Next' });
  }
  await handIn(s, /Submit anyway\?|revise before submitting/, 'Submit', '/practice-result');
}

it.skipIf(!canOpenWindow)(
  'settings off, a paper begun, a kill -9, the tutorial over the exam in progress, and back to hand it in',
  async () => {
    let window = await journey.open();
    let s = window.student;
    await signInWithId(s, WHO);

    // Settings: the switch says what the server holds, and a click turns it off there.
    await s.click({ css: 'a', text: 'Settings' });
    await waitForPath(s, '/settings');
    await until(s, 'return document.querySelector(arguments[0])?.getAttribute("aria-checked") === "true"', 15_000, MOVE_ON);
    expect(await textOf(s, '.settings-row-label')).toBe('Move to the next question after I choose an answer');
    await s.click(MOVE_ON);
    await until(s, 'return document.querySelector(arguments[0]).getAttribute("aria-checked") === "false"', 5000, MOVE_ON);
    await eventually(async () => expect(await moveOnOnServer()).toBe(false), 15_000);
    grabScreen('settings');
    await s.click(button('Back to dashboard'));
    await waitForPath(s, '/dashboard');

    // The paper, with moving on off: an answer leaves the student on the question.
    await startPaper(s, DEMO.exams.internal.types.objective);
    await waitOutBriefing(s);
    const { sessionId } = (await stored(s, STORAGE_KEYS.exam))!;
    const paper = (await stored<any[]>(s, STORAGE_KEYS.questions))!;
    const first = paper[0].sections[0].questions[0];
    const answer = await chooseOption(s, 0);
    await new Promise((r) => setTimeout(r, 1500));
    expect(await textOf(s, '.question-view-number')).toBe('Question 1');
    await eventually(async () => expect((await journey.server.admin.answers(sessionId)).answers[first.id]).toBe(answer), 20_000);

    // The whole application dies mid-paper and starts again on the same computer.
    await window.kill();
    window = await journey.open(window.home);
    s = window.student;
    await signInWithId(s, WHO);
    const examBefore = await s.run<string>('return localStorage.getItem(arguments[0])', STORAGE_KEYS.exam);
    expect(JSON.parse(examBefore).sessionId).toBe(sessionId);

    // The tutorial over the exam in progress: practice, its result, and Exit back to the dashboard.
    await s.click('a.welcome-banner-link[href="/practice"]');
    await waitForPath(s, '/exam');
    await until(s, 'return document.body.textContent.includes("Practice Exam")');
    await takeTutorial(s);
    await until(s, 'return document.body.textContent.includes("67%")');
    grabScreen('tutorial-result');
    await s.click(button('Exit'));
    await waitForPath(s, '/dashboard');
    expect(await s.run('return localStorage.getItem(arguments[0])', STORAGE_KEYS.exam)).toBe(examBefore);

    // Back to the real exam: the answer given before the kill is on its question; hand it in.
    await startPaper(s, DEMO.exams.internal.types.objective);
    await waitOutBriefing(s);
    await until(s, 'return !!document.querySelector(`input[name="answer-${arguments[0]}"]:checked`)', 10_000, first.id);
    expect(
      await s.run('return document.querySelector(`input[name="answer-${arguments[0]}"]:checked`).value', first.id),
    ).toBe(answer);
    await handIn(s, /Submit anyway\?/, 'Submit');
    await until(s, 'return document.body.textContent.includes(arguments[0])', 20_000, RESULT_SAYS);
    const handedIn = await journey.server.admin.answers(sessionId);
    expect(handedIn.status).toBe('SUBMITTED');
    expect(handedIn.answers[first.id]).toBe(answer);
  },
);
