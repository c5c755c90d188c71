// The keep-alive save in a real browser: sent cross-origin with its authorization
// header (so after a preflight) from a page that is closed at once, it still
// reaches the exam server and is stored.
import { afterAll, beforeAll, expect, it } from 'vitest';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { appVersion } from '../../scripts/vite/appVersion';
import type { Browser, BrowserContext } from 'playwright-core';
import {
  BEGIN_EXAM_SESSION,
  EXAM_QUESTIONS,
  START_EXAM_SESSION,
  STUDENT_LOGIN,
} from '../../src/components/query/operations';
import {
  DEMO,
  eventually,
  graphqlData,
  launchChromium,
  serveFiles,
  setUpJourney,
  STORAGE_KEYS,
  type ServedPage,
} from '../harness';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ada = DEMO.students.ada;

const journey = setUpJourney();
let site: ServedPage;
let browser: Browser;
// The window lives in a context of its own that outlasts it, as the host's process outlasts its
// window: closing a page that Browser.newPage() made would close its context with it, and take
// the request still in flight along.
let context: BrowserContext;

beforeAll(async () => {
  // The page's own client module, bundled for the browser and pointed at this server.
  const bundle = await build({
    stdin: {
      contents: "import { sendKeepAliveSave } from './client'; window.sendKeepAliveSave = sendKeepAliveSave;",
      resolveDir: path.resolve(HERE, '../../src/components/query'),
      loader: 'ts',
    },
    bundle: true,
    write: false,
    format: 'iife',
    define: {
      'import.meta.env': JSON.stringify({ REACT_APP_SERVER: journey.server.url }),
      'globalThis.__DEV__': 'false',
      ...appVersion(),
    },
  });
  site = await serveFiles(
    new Map([
      ['/index.html', '<!doctype html><script src="/client.js"></script>'],
      ['/client.js', bundle.outputFiles[0].text],
    ]),
  );
  browser = await launchChromium();
  context = await browser.newContext();
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

it('reaches the server although the page is closed right after sending it', async () => {
  const { server } = journey;
  const { token } = (await graphqlData(server, STUDENT_LOGIN, { studentId: ada.studentId, password: ada.password }))
    .studentLogin;
  const input = {
    exam: DEMO.exams.internal.id,
    examType: DEMO.exams.internal.types.objective,
    student: ada.id,
    school: DEMO.school.id,
  };
  const { sessionId } = (await graphqlData(server, START_EXAM_SESSION, { input }, token)).startExamSession;
  await server.admin.advanceClock(11);
  await graphqlData(server, BEGIN_EXAM_SESSION, { input: { sessionId } }, token);
  const { examQuestions } = await graphqlData(
    server,
    EXAM_QUESTIONS,
    { input: { questions: [DEMO.papers.objectiveMaths] } },
    token,
  );
  const paper = examQuestions[0];
  const target = { paper: paper.id, section: paper.sections[0].id, question: paper.sections[0].questions[0].id };

  const page = await context.newPage();
  await page.goto(site.url);
  const answer = `<p>${'kept alive '.repeat(20)}</p>`;
  await page.evaluate(
    ({ tokenKey, token, sessionId, answer, target }) => {
      localStorage.setItem(tokenKey, token);
      const w = window as unknown as { sendKeepAliveSave(input: unknown): void };
      w.sendKeepAliveSave({
        sessionId,
        responses: [{ subjectId: target.paper, sectionId: target.section, id: target.question, answer }],
        timeUsedSecs: 75,
        questionsAnswered: 1,
        totalQuestions: 1,
        lastTarget: { subject: 0, section: 0, question: 0 },
      });
    },
    { tokenKey: STORAGE_KEYS.token, token, sessionId, answer, target },
  );
  await page.close();

  await eventually(async () => {
    const saved = await server.admin.session(sessionId);
    expect(saved.responses.map((r) => r.answer)).toContain(answer);
    expect(saved.timeUsedSecs).toBe(75);
  }, 10_000);
});
