// A student in the real window: the application started by a driver of its own (local storage in
// `home`), signed in and sitting a paper of the demo school, or put straight onto an exam screen
// from stored records. For the window tests of leaving, keys and a second start.
import { DEMO } from '../harness';
import { startOwnDriver, type OwnDriver } from './ownDriver';
import { WebDriver, type Session } from './webdriver';

export const HOST_BINARY = process.env.HOST_E2E_BINARY ?? '';

export interface App {
  own: OwnDriver;
  driver: WebDriver;
  session: Session;
}

/** A fresh start of the application from its own driver, once the page has loaded. */
export async function startApp(home: string): Promise<App> {
  const own = await startOwnDriver(home);
  const driver = new WebDriver(own.url);
  const session = await driver.start(HOST_BINARY, ['--automation']);
  await driver.until(session, 'return document.readyState === "complete" && !!document.getElementById("root")');
  return { own, driver, session };
}

/** Sign-in, the dashboard's paper of the internal exam, the briefing, Begin: the exam screen. */
export async function signInAndSit(
  { driver, session: s }: App,
  paper: 'objective' | 'theory' = 'objective',
  who = DEMO.students.tunde,
): Promise<string> {
  const type = DEMO.exams.internal.types[paper];
  await driver.until(s, 'return !!document.querySelector(\'input[placeholder="Student Id"]\')');
  await driver.type(s, 'input[placeholder="Student Id"]', who.studentId);
  await driver.type(s, 'input[placeholder="Password"]', `${who.password}\uE007`); // Enter signs in
  await driver.until(s, `return !!document.querySelector('.exam-action-select option[value="${type}"]')`);
  await driver.click(s, `.exam-action-select option[value="${type}"]`);
  await driver.until(s, 'const b = document.querySelector(".exam-action-row button.exam-action-start"); return !!b && !b.disabled');
  await driver.click(s, '.exam-action-row button.exam-action-start');
  await driver.until(s, 'return location.pathname === "/briefing" && !!document.querySelector(".briefing-begin")', 20_000);
  await driver.click(s, '.briefing-confirm input[type="checkbox"]');
  await driver.until(s, 'const b = document.querySelector(".briefing-begin"); return !b.disabled && b.textContent === "Begin Exam"');
  await driver.click(s, '.briefing-begin');
  await driver.until(s, 'return location.pathname === "/exam" && !!document.querySelector(".question-view")', 20_000);
  return driver.run<string>(s, 'return JSON.parse(localStorage.getItem("exam")).sessionId');
}

/** The notice the student sees now ('' for none). */
export function noticeText({ driver, session }: App): Promise<string> {
  return driver.run<string>(session, 'return document.getElementById("notification")?.textContent ?? ""');
}

/** Waits for a notice holding `part`, and returns its whole text. */
export function noticeWith({ driver, session }: App, part: string, timeoutMs = 10_000): Promise<string> {
  return driver.until<string>(
    session,
    `const t = document.getElementById("notification")?.textContent ?? ""; return t.includes(${JSON.stringify(part)}) && t`,
    timeoutMs,
  );
}

/** Puts stored records in place and opens the exam screen on them (a practice-style paper). */
export async function openStoredPaper({ driver, session }: App, records: Record<string, unknown>): Promise<void> {
  await driver.run(
    session,
    `localStorage.clear();
     for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));`,
    records,
  );
  await driver.navigate(session, 'app://localhost/exam');
  await driver.until(session, 'return !!document.querySelector(".exam .question-view")');
}
