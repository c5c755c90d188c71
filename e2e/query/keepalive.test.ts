// The keep-alive save in a real browser: sent cross-origin with its authorization
// header (so after a preflight) from a page that is closed at once, it still
// reaches the exam server and is stored.
import { afterAll, beforeAll, expect, it } from 'vitest';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { chromium, type Browser } from 'playwright-core';
import { CHROMIUM_ARGS, DEMO, startExamServer, type ExamServer } from '../harness';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ada = DEMO.students.ada;

let server: ExamServer;
let site: http.Server;
let siteUrl: string;
let browser: Browser;

async function gql(query: string, variables: unknown, token = '') {
  const res = await fetch(`${server.url}/graphql`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: token ? `Bearer ${token}` : '' },
    body: JSON.stringify({ query, variables }),
  });
  const body = (await res.json()) as { data: Record<string, any>; errors?: unknown[] };
  expect(body.errors ?? []).toEqual([]);
  return body.data;
}

beforeAll(async () => {
  server = await startExamServer();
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
    define: { 'import.meta.env': JSON.stringify({ REACT_APP_SERVER: server.url }), 'globalThis.__DEV__': 'false' },
  });
  const script = bundle.outputFiles[0].text;
  site = http.createServer((req, res) => {
    if (req.url === '/client.js') res.writeHead(200, { 'content-type': 'text/javascript' }).end(script);
    else res.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><script src="/client.js"></script>');
  });
  await new Promise<void>((resolve) => site.listen(0, '127.0.0.1', resolve));
  siteUrl = `http://127.0.0.1:${(site.address() as { port: number }).port}`;
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
}, 120_000);

afterAll(async () => {
  await browser?.close();
  site?.closeAllConnections();
  await new Promise((resolve) => site?.close(resolve));
  await server?.stop();
});

it('reaches the server although the page is closed right after sending it', async () => {
  const { studentLogin } = await gql(
    'mutation($s: String!, $p: String!) { studentLogin(studentId: $s, password: $p) { token } }',
    { s: ada.studentId, p: ada.password },
  );
  const token: string = studentLogin.token;
  const started = await gql(
    'mutation($i: StartExamSessionInput!) { startExamSession(input: $i) { sessionId } }',
    {
      i: {
        exam: DEMO.exams.internal.id,
        examType: DEMO.exams.internal.types.objective,
        student: ada.id,
        school: DEMO.school.id,
      },
    },
    token,
  );
  const sessionId: string = started.startExamSession.sessionId;
  await server.admin.advanceClock(11);
  await gql(
    'mutation($i: BeginExamSessionInput!) { beginExamSession(input: $i) { status } }',
    { i: { sessionId } },
    token,
  );
  const { examQuestions } = await gql(
    'query($i: GetExamQuestionsInput!) { examQuestions(input: $i) { id sections { id questions { id } } } }',
    { i: { questions: [DEMO.papers.objectiveMaths] } },
    token,
  );
  const paper = examQuestions[0];
  const target = { paper: paper.id, section: paper.sections[0].id, question: paper.sections[0].questions[0].id };

  const page = await browser.newPage();
  await page.goto(siteUrl);
  const answer = `<p>${'kept alive '.repeat(20)}</p>`;
  await page.evaluate(
    ({ token, sessionId, answer, target }) => {
      localStorage.setItem('token', token);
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
    { token, sessionId, answer, target },
  );
  await page.close();

  const deadline = Date.now() + 10_000;
  let saved: Awaited<ReturnType<typeof server.admin.session>> | null = null;
  while (Date.now() < deadline) {
    saved = await server.admin.session(sessionId);
    if (saved.responses.some((r) => r.answer === answer)) break;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  expect(saved?.responses.map((r) => r.answer)).toContain(answer);
  expect(saved?.timeUsedSecs).toBe(75);
});
