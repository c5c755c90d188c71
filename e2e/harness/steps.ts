// A student's steps through the page, written once for any Student (student.ts): Chromium and
// the real host window take the same steps, by the same selectors and the same words on screen.
import type { Credentials } from './demo';
import type { Student, Target } from './student';
import { STORED_ANSWERS_BODY } from './storedAnswers';

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Polls a page script (a function body) until it returns something truthy, and returns that. */
export async function until<T>(s: Student, body: string, timeoutMs = 15_000, ...args: unknown[]): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  for (;;) {
    try {
      const value = await s.run<T>(body, ...args);
      if (value) return value;
      last = value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline)
      throw new Error(`timed out (${timeoutMs} ms) waiting for: ${body.trim()} (${String(last)})`);
    await sleep(150);
  }
}

/** Waits until the target is on the page (and, unless `hidden` is allowed, drawn). */
export function waitFor(s: Student, target: Target | string, timeoutMs = 15_000): Promise<true> {
  const { css, text } = typeof target === 'string' ? { css: target, text: undefined } : target;
  return until<true>(
    s,
    `const [css, text] = arguments;
     const label = (e) => (e.getAttribute('aria-label') || e.textContent || '').trim();
     return [...document.querySelectorAll(css)].some((e) => (text == null || label(e) === text) && e.getClientRects().length > 0);`,
    timeoutMs,
    css,
    text ?? null,
  );
}

/** Waits until nothing matches `css` any more. */
export const waitGone = (s: Student, css: string, timeoutMs = 15_000) =>
  until<true>(s, 'return !document.querySelector(arguments[0])', timeoutMs, css);

export const pathOf = (s: Student) => s.run<string>('return location.pathname');
export const waitForPath = (s: Student, path: string, timeoutMs = 15_000) =>
  until<true>(s, 'return location.pathname === arguments[0]', timeoutMs, path);
export const textOf = (s: Student, css: string) =>
  s.run<string | null>('const e = document.querySelector(arguments[0]); return e && e.textContent', css);
/** A record the page keeps in local storage, parsed (null when absent). */
export const stored = <T = any>(s: Student, key: string) =>
  s.run<T | null>('const v = localStorage.getItem(arguments[0]); return v === null ? null : JSON.parse(v)', key);

/** The answer list a reload of the page would find (see storedAnswers.ts); null when there is none. */
export const storedAnswerList = <T = any>(s: Student) => s.run<T | null>(STORED_ANSWERS_BODY);

export const button = (text: string): Target => ({ css: 'button', text });

// ---- sign-in and the dashboard ----

/** The sign-in form with a student ID and password, up to the dashboard. */
export async function signInWithId(s: Student, who: Credentials) {
  await waitFor(s, 'input[placeholder="Student Id"]', 30_000);
  await s.type('input[placeholder="Student Id"]', who.studentId);
  await s.type('input[placeholder="Password"]', who.password);
  await s.click(button('Login'));
  await waitForPath(s, '/dashboard');
}

export interface Candidate {
  code: string;
  firstName: string;
  lastName: string;
}

/** The exam-code form, up to the briefing ("Resume Exam" when `resuming`). */
export async function signInWithCode(s: Student, who: Candidate, resuming = false) {
  await waitFor(s, 'input[placeholder="Student Id"]', 30_000);
  await s.click(button('I have an exam code instead'));
  await s.type('input[placeholder="Exam Code"]', who.code);
  await s.type('input[placeholder="First Name"]', who.firstName);
  await s.type('input[placeholder="Last Name"]', who.lastName);
  if (resuming) await s.click('input[type="checkbox"]');
  await s.click(button(resuming ? 'Resume Exam' : 'Continue'));
  await waitForPath(s, '/briefing');
}

/** Walks the exam guide to its last step and closes it with "Got it" (or whatever ends it). */
export async function walkGuide(s: Student): Promise<string[]> {
  await waitFor(s, '.exam-guide-card');
  const titles: string[] = [];
  for (let i = 0; i < 10; i++) {
    titles.push((await textOf(s, '.exam-guide-title'))!.trim());
    const buttons = await s.run<string[]>(
      'return [...document.querySelectorAll(".exam-guide-steps button")].map((b) => b.textContent.trim())',
    );
    const last = buttons.at(-1)!;
    await s.click({ css: '.exam-guide-steps button', text: last });
    if (last !== 'Next') break;
    await until(
      s,
      'return document.querySelector(".exam-guide-title")?.textContent.trim() !== arguments[0]',
      5000,
      titles.at(-1),
    );
  }
  await waitGone(s, '.exam-guide');
  return titles;
}

export async function closeGuide(s: Student) {
  await waitFor(s, '.exam-guide-card');
  await s.click('.exam-guide-skip');
  await waitGone(s, '.exam-guide');
}

/** Chooses a paper type in the dashboard's drop-down and starts (or resumes) it, up to the briefing. */
export async function startPaper(s: Student, examTypeId: string) {
  const option = `.exam-action-select option[value="${examTypeId}"]`;
  await waitFor(s, '.exam-action-select');
  await until(s, 'return !!document.querySelector(arguments[0])', 15_000, option);
  await s.choose('.exam-action-select', examTypeId);
  await until(s, 'return document.querySelector(".exam-action-select").value === arguments[0]', 5000, examTypeId);
  // Start waits while the dashboard asks the server for a session already begun.
  await until(s, 'const b = document.querySelector(".exam-action-start"); return !!b && !b.disabled');
  await s.click('.exam-action-row button.exam-action-start');
  await waitForPath(s, '/briefing', 20_000);
}

/** Ticks the briefing's box, waits out its wait, begins, and waits for the exam screen. */
export async function waitOutBriefing(s: Student): Promise<{ waitedMs: number }> {
  await waitFor(s, '.briefing-begin', 20_000);
  const from = Date.now();
  await s.click('.briefing-confirm input[type="checkbox"]');
  await until(
    s,
    'const b = document.querySelector(".briefing-begin"); return !b.disabled && b.textContent === "Begin Exam"',
    30_000,
  );
  const waitedMs = Date.now() - from;
  await s.click('.briefing-begin');
  await waitForPath(s, '/exam', 20_000);
  await waitFor(s, '.exam .question-view', 20_000);
  return { waitedMs };
}

// ---- on the exam screen ----

/** The view of question `questionId`, whether the screen shows one question or a whole section. */
export const questionView = (questionId: string) => `.question-view:has([id="question-text-${questionId}"])`;

/**
 * Clicks option `index` (0-based) of the question shown (the first when several are) and waits
 * until it is the question's answer (the screen may move on to the next question by itself).
 */
export async function chooseOption(s: Student, index: number, within = '.question-view'): Promise<string> {
  const css = `${within} .radio-input-button`;
  await waitFor(s, css);
  const [name, value] = await s.run<[string, string]>(
    'const r = document.querySelectorAll(arguments[0])[arguments[1]]; return [r.name, r.value]',
    css,
    index,
  );
  const option = `input[name="${name}"][value="${value.replace(/"/g, '\\"')}"]`;
  await s.click(option);
  await until(
    s,
    'return !!document.querySelector(arguments[0] + ":checked") || !document.querySelector(arguments[0])',
    5000,
    option,
  );
  return value;
}

export const nextQuestion = (s: Student) => s.click({ css: '.exam-nav-bar-button', text: 'Next' });
export const nextSection = (s: Student) => s.click({ css: '.exam-nav-bar-button', text: 'Next section' });
export async function openSection(s: Student, label: string) {
  await s.click({ css: '.exam-tabs-sections .exam-tab', text: label });
  await until(
    s,
    'return document.querySelector(".exam-tabs-sections .exam-tab-current")?.textContent.trim() === arguments[0]',
    5000,
    label,
  );
}

/** Types into the rich editor of question `questionId`. */
export async function write(s: Student, questionId: string, text: string) {
  // The editor is loaded on its own after the screen: wait for it.
  await waitFor(s, `${questionView(questionId)} .ProseMirror`, 20_000);
  await s.click(`${questionView(questionId)} .ProseMirror`);
  await s.keys(text);
}

/** The maths dialog from the editor's toolbar of `questionId`: a formula typed and inserted. */
export async function insertFormula(s: Student, questionId: string, latex: string) {
  await waitFor(s, `${questionView(questionId)} .ProseMirror`, 20_000);
  await s.click(`${questionView(questionId)} .ProseMirror`);
  await s.click({ css: `${questionView(questionId)} button`, text: 'Square root, power, fraction…' });
  await waitFor(s, '.math-dialog .math-dialog-formula');
  await s.type('.math-dialog-formula', latex);
  await until(s, 'return !document.querySelector(".math-dialog-insert").disabled');
  await s.click('.math-dialog-insert');
  await waitGone(s, '.math-dialog');
}

/** Flags the question shown with a comment, and waits for the thanks. */
export async function flagQuestion(s: Student, comment: string) {
  await s.click(button('Flag this question'));
  await s.type('.flag-panel-comment', comment);
  await s.click(button('Submit flag'));
  await until(
    s,
    'return document.body.textContent.includes("this question has been flagged for your teacher to review")',
  );
}

/** Opens the calculator, types `keys` and Enter, reads what it shows, and closes it with Escape. */
export async function calculate(s: Student, keys: string): Promise<string> {
  await s.click(button('Open Calculator'));
  await waitFor(s, '[data-testid="calc-result"]');
  await until(s, 'return !!document.activeElement?.closest(".calc-window")', 5000);
  await s.keys(keys);
  await s.press('Enter');
  const result = await until<string>(s, 'return document.querySelector("[data-testid=calc-result]").textContent');
  // Closed from the keyboard: the window may lie over its dock button.
  await s.press('Escape');
  await waitGone(s, '.calc-window');
  return result;
}

/** Opens the notes pad, writes `text` in it and closes it with Escape. */
export async function writeNotes(s: Student, text: string) {
  await s.click(button('Open Notes'));
  await waitFor(s, '.notes-window .ProseMirror');
  await until(s, 'return !!document.activeElement?.closest(".notes-window")', 5000);
  await s.keys(text);
  await s.press('Escape');
  await waitGone(s, '.notes-window');
}

/** The text of the status dialog's card (the screen's own, drawn last), once it shows `contains`. */
export const dialogText = (s: Student, contains: string | RegExp, timeoutMs = 10_000) =>
  until<string>(
    s,
    `const cards = document.querySelectorAll('.message-card'); const t = cards.length ? cards[cards.length - 1].textContent : '';
     return new RegExp(arguments[0]).test(t) && t;`,
    timeoutMs,
    typeof contains === 'string' ? contains.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') : contains.source,
  );

/**
 * The hand-in button, then the warning that says `warning`: "Cancel" steps back, "Submit" hands
 * in and waits for the screen `landsOn` (a practice paper's result is "/practice-result").
 */
export async function handIn(
  s: Student,
  warning: string | RegExp,
  choice: 'Submit' | 'Cancel' = 'Submit',
  landsOn = '/result',
) {
  await s.click('.exam-sidebar-submit');
  const said = await dialogText(s, warning);
  const cards = await s.run<number>('return document.querySelectorAll(".message-card").length');
  // The screen's own dialog, with the hand-in's handlers, sits among the exam screen's covers.
  await s.click({ css: '.exam-covers .message-card button', text: choice });
  if (choice === 'Cancel')
    await until(s, 'return document.querySelectorAll(".message-card").length < arguments[0]', 5000, cards);
  else await waitForPath(s, landsOn, 30_000);
  return said;
}

export const RESULT_SAYS = 'You have successfully completed your exam. This is how you performed.';
