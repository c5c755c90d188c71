// Whole roads a student walks, written once in the journey kit's steps (which either browser can
// take), walked in the real host window (e2e/host/journeys.test.ts).
import { expect } from 'vitest';
import {
  button,
  calculate,
  chooseOption,
  DEMO,
  type DemoStudent,
  eventually,
  type ExamServer,
  flagQuestion,
  handIn,
  insertFormula,
  nextSection,
  openSection,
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
  waitGone,
  waitOutBriefing,
  walkGuide,
  write,
  writeNotes,
} from '../harness';

const PAUSE_CARD = '.exam-covers .pause-overlay-card';
const TIME = '.exam-sidebar-time .time-value';

/** "01:29:58" or "29:58" → seconds. */
const seconds = (shown: string) => shown.split(':').reduce((n, part) => n * 60 + Number(part), 0);

/** Waits until the page holds a live connection to the server (the invigilator reaches it then). */
async function joinedRoom(server: ExamServer) {
  await eventually(async () => expect((await server.admin.health()).liveConnections).toBeGreaterThan(0), 15_000);
  await new Promise((r) => setTimeout(r, 500));
}

export interface FirstPaper {
  sessionId: string;
  objective: { id: string; answer: string };
  trueFalse: { id: string };
}

/**
 * A first-time student (Ada): signs in with the student ID, is walked through the exam guide,
 * starts the objective paper, waits out the briefing (the server's `minBriefingWaitSecs`, a few
 * seconds), answers an objective and a true/false question, flags one, works on the calculator
 * and the notes pad; the invigilator pauses and resumes the paper and adds ten minutes. Ends on
 * the exam screen; `handInFirstPaper` finishes it.
 */
export async function firstTimeStudentSits(
  s: Student,
  server: ExamServer,
  briefingWaitSecs: number,
): Promise<FirstPaper> {
  const who: DemoStudent = DEMO.students.ada;
  await signInWithId(s, who);
  const titles = await walkGuide(s);
  expect(titles[0]).toBe('Welcome to the CBT exam');
  expect(titles.at(-1)).toBe('Exam rules');
  await waitFor(s, { css: 'h1', text: `Welcome back, ${who.lastName}` });

  await startPaper(s, DEMO.exams.internal.types.objective);
  const { waitedMs } = await waitOutBriefing(s);
  expect(waitedMs).toBeGreaterThan((briefingWaitSecs - 1.5) * 1000);
  const exam = (await stored(s, STORAGE_KEYS.exam))!;
  expect((await server.admin.answers(exam.sessionId)).status).toBe('ACTIVE');

  // The paper in the session's own shuffled order, as the briefing stored it.
  const paper = (await stored<any[]>(s, STORAGE_KEYS.questions))!;
  const first = paper[0].sections[0].questions[0];
  const trueFalse = paper[0].sections[1].questions[0];
  await waitFor(s, { css: '.question-view-number', text: 'Question 1' });
  const answer = await chooseOption(s, 0);
  // Moving on after an answer is the students' default: the screen goes to question 2 by itself.
  await waitFor(s, { css: '.question-view-number', text: 'Question 2' });
  await flagQuestion(s, 'Two of the options look the same to me');
  await openSection(s, 'Section B');
  await s.click('.question-view .radio-input-button[value="True"]');
  await until(s, 'return document.querySelector(".question-view .radio-input-button[value=True]").checked');

  expect(await calculate(s, '12*7')).toBe('84');
  await writeNotes(s, 'Q2 flagged, come back');
  expect(await s.run('return localStorage.getItem(arguments[0])', STORAGE_KEYS.studentNotes)).toBe(
    '<p>Q2 flagged, come back</p>',
  );

  await eventually(async () => {
    const { answers } = await server.admin.answers(exam.sessionId);
    expect(answers[first.id]).toBe(answer);
    expect(answers[trueFalse.id]).toBe('True');
  }, 20_000);
  expect(first.options[0]).toBe(answer);
  expect((await server.admin.flags()).map((f: any) => f.question_id)).toContain(paper[0].sections[0].questions[1].id);

  // The invigilator: a pause covers the paper and holds the time; the resume hands it back.
  await joinedRoom(server);
  await server.admin.pause(exam.sessionId);
  await waitFor(s, PAUSE_CARD);
  await until(s, 'return !!document.activeElement?.closest(arguments[0])', 5000, PAUSE_CARD);
  const heldAt = seconds((await textOf(s, TIME))!);
  await new Promise((r) => setTimeout(r, 2500));
  expect(seconds((await textOf(s, TIME))!)).toBe(heldAt);
  await server.admin.resume(exam.sessionId);
  await waitGone(s, PAUSE_CARD);

  // Ten minutes more: the countdown jumps up by them.
  const before = seconds((await textOf(s, TIME))!);
  await server.admin.extend(exam.sessionId, 600);
  const after = await until<number>(
    s,
    `const t = document.querySelector(arguments[0]).textContent.split(':').reduce((n, p) => n * 60 + Number(p), 0);
     return t > arguments[1] + 500 && t;`,
    15_000,
    TIME,
    before,
  );
  expect(after).toBeLessThanOrEqual(before + 600);
  return { sessionId: exam.sessionId, objective: { id: first.id, answer }, trueFalse: { id: trueFalse.id } };
}

/** The hand-in through the warning (stepping back once first), up to the result. */
export async function handInFirstPaper(s: Student, server: ExamServer, sat: FirstPaper) {
  const paper = (await stored<any[]>(s, STORAGE_KEYS.questions))!;
  const total = paper.reduce((n, p) => n + p.sections.reduce((m: number, sec: any) => m + sec.questions.length, 0), 0);
  const warning = `You still have ${total - 2} unanswered questions. Submit anyway?`;
  await handIn(s, warning, 'Cancel');
  expect((await server.admin.answers(sat.sessionId)).status).toBe('ACTIVE');
  await handIn(s, warning, 'Submit');
  await until(s, 'return document.body.textContent.includes(arguments[0])', 20_000, RESULT_SAYS);
  const handedIn = await server.admin.answers(sat.sessionId);
  expect(handedIn.status).toBe('SUBMITTED');
  expect(handedIn.answers).toMatchObject({ [sat.objective.id]: sat.objective.answer, [sat.trueFalse.id]: 'True' });
}

/**
 * Grace at the theory paper, whose time the server has set to `timeAllowed` seconds: a written
 * answer in the rich editor with a formula from the maths dialog, one of the elective section's
 * questions, and then nothing: the time runs out and the paper hands itself in.
 */
export async function theoryUntilTimeRunsOut(s: Student, server: ExamServer, timeAllowed: number) {
  await signInWithId(s, DEMO.students.grace);
  await startPaper(s, DEMO.exams.internal.types.theory);
  await waitOutBriefing(s);
  const began = Date.now();
  const { sessionId } = (await stored(s, STORAGE_KEYS.exam))!;

  await write(s, 'q-tm-1', 'Answer: ');
  await insertFormula(s, 'q-tm-1', '(x-2)(x-3)');
  await nextSection(s);
  await waitFor(s, {
    css: '.section-furniture-elective',
    text: 'This section has 4 elective questions — you only need to answer 2; your best 2 scores will count.',
  });
  await write(s, 'q-tm-3', 'x = 3 and y = 2');
  await eventually(async () => {
    const { answers } = await server.admin.answers(sessionId);
    expect(answers['q-tm-1']).toContain('Answer:');
    expect(answers['q-tm-1']).toMatch(/data-latex="\(x-2\)\(x-3\)"/);
    expect(answers['q-tm-3']).toContain('x = 3 and y = 2');
  }, 20_000);

  await waitForPath(s, '/result', (timeAllowed + 30) * 1000);
  expect(Date.now() - began).toBeGreaterThan((timeAllowed - 5) * 1000);
  await until(s, 'return document.body.textContent.includes(arguments[0])', 20_000, RESULT_SAYS);
  expect((await server.admin.answers(sessionId)).status).toBe('SUBMITTED');
  return { sessionId };
}

/** From the result: signs out, signs in again and opens "My results": the rows the list shows. */
export async function resultsHistory(s: Student, who: DemoStudent): Promise<string[]> {
  await s.click(button('Logout'));
  await signInWithId(s, who);
  await waitFor(s, { css: 'a', text: 'My results' });
  await s.click({ css: 'a', text: 'My results' });
  await waitForPath(s, '/my-results');
  await waitFor(s, '.my-results-row');
  return s.run<string[]>('return [...document.querySelectorAll(".my-results-row")].map((r) => r.innerText)');
}
