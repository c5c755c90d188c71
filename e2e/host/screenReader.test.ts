// What a screen reader is told by the real host window, read over AT-SPI from an accessibility bus
// of the test's own: on the sign-in screen, the dashboard, the briefing, the exam screen, its
// covers and the result, every control has a role and a name a student understands, the
// options and the question grid say what they are, the covers are modal dialogs that hold the
// focus, and the exam screen's announcements sit in a live region, said from inside a cover
// while one is up. Run by
// scripts/test-host-e2e.sh; skipped without it.
import { afterAll, beforeAll, expect, it } from 'vitest';
import {
  DEMO,
  handIn,
  prepareExam,
  RESULT_SAYS,
  signInWithId,
  startPaper,
  STORAGE_KEYS,
  storageEntries,
  stored,
  until,
  waitFor,
  waitGone,
  waitOutBriefing,
  type Student,
} from '../harness';
import { pageOf, startA11yBus, unnamedControls, walk, type A11yBus, type A11yNode } from './a11yBus';
import { canOpenWindow, setUpWindowJourney } from './windowApp';

/** What the time's-up cover says once the server has every answer. */
const SAVED = /^Your answers have been saved\. .*Press Submit to hand them in\.$/;

const journey = setUpWindowJourney({ internalExamSettings: { timing: { minBriefingWaitSecs: 0 } } });
let bus: A11yBus | undefined;
beforeAll(async () => {
  if (canOpenWindow) bus = await startA11yBus();
});
afterAll(async () => {
  await bus?.stop();
});

/** The page's tree once the screen has settled (the engine builds it lazily). */
async function pageTree(s: Student, mustHold: (page: A11yNode) => boolean): Promise<A11yNode> {
  await s.run('return document.activeElement && document.activeElement.tagName');
  const deadline = Date.now() + 20_000;
  for (;;) {
    const page = pageOf(await bus!.tree());
    if (mustHold(page) || Date.now() > deadline) return page;
    await new Promise((r) => setTimeout(r, 500));
  }
}

const nodes = (page: A11yNode, role: string, name?: string | RegExp) =>
  [...walk([page])].filter(
    (n) => n.role === role && (name === undefined || (typeof name === 'string' ? n.name === name : name.test(n.name))),
  );
const has = (page: A11yNode, role: string, name?: string | RegExp) => nodes(page, role, name).length > 0;
/** The words of a node and of everything under it. */
const textOf = (n: A11yNode): string => [...walk([n])].map((d) => d.text ?? '').join(' ');
/** The node holding the focus lies inside `within`. */
const focusInside = (within: A11yNode) => [...walk([within])].some((n) => n.states.includes('focused'));

it.skipIf(!canOpenWindow)('names every control and says what each part of the exam is', async () => {
  const { student: s } = await journey.open();

  // Sign-in: the heading reads as words; the fields and the button are named.
  await waitFor(s, 'input[placeholder="Student Id"]', 30_000);
  let page = await pageTree(s, (p) => has(p, 'push button', 'Login'));
  expect(nodes(page, 'heading').map((h) => h.name)).toContain('Login');
  expect(nodes(page, 'heading')[0].name).toMatch(/^TutovaKivra v\S+$/);
  expect(has(page, 'entry', 'Student Id')).toBe(true);
  expect(has(page, 'password text', 'Password')).toBe(true);
  expect(unnamedControls(page)).toEqual([]);

  // The dashboard.
  await signInWithId(s, DEMO.students.tunde);
  await waitFor(s, '.exam-action-select');
  page = await pageTree(s, (p) => has(p, 'combo box'));
  expect(has(page, 'combo box', 'Exam type')).toBe(true);
  expect(has(page, 'link', /My results/)).toBe(true);
  expect(unnamedControls(page)).toEqual([]);

  // The briefing.
  await startPaper(s, DEMO.exams.internal.types.objective);
  await waitFor(s, '.briefing-begin', 20_000);
  page = await pageTree(s, (p) => has(p, 'check box'));
  expect(nodes(page, 'check box')[0].name).not.toBe('');
  expect(unnamedControls(page)).toEqual([]);

  // The exam screen: named options in a group named by its question, a grid of named questions,
  // and a live region for what the screen announces.
  await waitOutBriefing(s);
  page = await pageTree(s, (p) => has(p, 'radio button'));
  expect(unnamedControls(page)).toEqual([]);
  const group = [...walk([page])].find((n) => n.children?.some((c) => [...walk([c])].some((d) => d.role === 'radio button')) && n['xml-roles'] === 'radiogroup');
  expect(group?.name).toMatch(/^Question 1\b/);
  expect(nodes(page, 'push button', /^Section A question 1(, answered)?$/)).toHaveLength(1);
  expect([...walk([page])].some((n) => n.live === 'polite' || n.live === 'assertive')).toBe(true);

  // The invigilator's pause: a modal dialog holding the focus.
  const { sessionId } = (await stored(s, STORAGE_KEYS.exam))!;
  await new Promise((r) => setTimeout(r, 2000));
  await journey.server.admin.pause(sessionId);
  await waitFor(s, '.exam-covers .pause-overlay-card');
  page = await pageTree(s, (p) => [...walk([p])].some((n) => n.name === 'Assessment Paused' && n.states.includes('modal')));
  const pause = [...walk([page])].find((n) => n.name === 'Assessment Paused');
  expect(pause?.role).toMatch(/alert|dialog/);
  expect(pause?.states).toContain('modal');
  expect(focusInside(pause!)).toBe(true);
  // Time added while the cover is up: the page's own live region is outside the modal cover, so
  // the cover says it from a live region of its own.
  await journey.server.admin.extend(sessionId, 600);
  const added = /Extra time granted: 10 minutes added\./;
  const coverOf = (p: A11yNode) => [...walk([p])].find((n) => n.name === 'Assessment Paused');
  const saying = (p: A11yNode) =>
    [...walk(coverOf(p) ? [coverOf(p)!] : [])].find((n) => n.live === 'polite' && added.test(textOf(n)));
  page = await pageTree(s, (p) => !!saying(p));
  expect(saying(page), JSON.stringify(coverOf(page)).slice(0, 4000)).toBeDefined();
  expect(coverOf(page)?.states).toContain('modal');
  await journey.server.admin.resume(sessionId);
  await waitGone(s, '.exam-covers .pause-overlay-card');

  // The hand-in warning: a modal dialog with the focus on its button.
  await s.click('.exam-sidebar-submit');
  await waitFor(s, '.exam-covers .message-card');
  page = await pageTree(s, (p) => [...walk([p])].some((n) => /dialog|alert/.test(n.role) && n.states.includes('modal')));
  const warning = [...walk([page])].find((n) => /dialog|alert/.test(n.role) && n.states.includes('modal'));
  expect(warning?.name).not.toBe('');
  expect(focusInside(warning!)).toBe(true);
  await s.click({ css: '.exam-covers .message-card button', text: 'Cancel' });

  // The result.
  await handIn(s, /Submit anyway\?/, 'Submit');
  await until(s, 'return document.body.textContent.includes(arguments[0])', 20_000, RESULT_SAYS);
  page = await pageTree(s, (p) => has(p, 'push button', 'Logout'));
  expect(has(page, 'push button', 'Logout')).toBe(true);
  expect(unnamedControls(page)).toEqual([]);
});

it.skipIf(!canOpenWindow)("says time's up: a modal alert holding the focus, its words said with it", async () => {
  // The theory paper with 20 seconds and no hand-in of its own when they run out.
  const prepared = await prepareExam(journey.server, {
    ...DEMO.students.grace,
    examId: DEMO.exams.internal.id,
    examTypeId: DEMO.exams.internal.types.theory,
    timeAllowed: 20,
    typeSettings: { submission: { autoSubmitOnTimeUp: false } },
  });
  const { student: s } = await journey.open();
  await s.run(
    `localStorage.clear();
    for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, value);
    setTimeout(() => location.assign('/exam'));`,
    storageEntries(prepared),
  );
  await waitFor(s, '.exam', 30_000);
  await waitFor(s, '.exam-covers .time-up-overlay-card', 40_000);

  // While the modal cover is up the engine leaves everything outside it out of the tree (the
  // notice bar, the screen's own live regions): what the student hears is the cover itself, an
  // assertive alert whose words describe it and are said again when they change.
  const isCover = (n: A11yNode) => n.name === "Time's up" && /dialog|alert/.test(n.role);
  const page = await pageTree(s, (p) =>
    [...walk([p])].some((n) => isCover(n) && focusInside(n) && SAVED.test(n.description ?? '')),
  );
  const cover = [...walk([page])].find(isCover);
  expect(cover, JSON.stringify(page).slice(0, 4000)).toBeDefined();
  expect(cover?.role).toMatch(/alert|dialog/);
  expect(cover?.states).toContain('modal');
  expect(focusInside(cover!)).toBe(true);
  expect(nodes(cover!, 'push button', 'Submit')).toHaveLength(1);
  expect(cover?.live).toBe('assertive');
  expect(cover?.description).toMatch(SAVED);
  const words = [...walk([cover!])].find((n) => SAVED.test(n.text ?? ''));
  expect(words?.['container-live']).toBe('assertive');
  expect(unnamedControls(page)).toEqual([]);
});
