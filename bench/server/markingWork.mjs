// The exam server marking the largest hand-ins it accepts, and refusing larger ones, while a
// health probe asks every few milliseconds: how long each hand-in takes and how long the probe
// waited at most meanwhile (what any other student's request would have waited).
//   node bench/server/markingWork.mjs [runs] [out.json]
import fs from 'node:fs';
import path from 'node:path';
import { DEMO, startTestServer, tokenFor } from '../../exam-server/test/helpers.js';

const runs = Number(process.argv[2] ?? 5);
const outFile = process.argv[3];
const EXAM = DEMO.exams.internal;

const START = `mutation startExamSession($input: StartExamSessionInput!) { startExamSession(input: $input) { sessionId status } }`;
const BEGIN = `mutation beginExamSession($input: BeginExamSessionInput!) { beginExamSession(input: $input) { sessionId } }`;
const SUBMIT = `mutation submitResponse($input: SubmitExamResponseInput!) {
  submitResponse(input: $input) { grades { id percentage } timeTaken } }`;
const HAND_IN_BY_INVIGILATOR = (server, id) => server.admin('POST', `/sessions/${id}/submit`);

const entry = (id, answer, section = 'sec-om-a', paper = DEMO.papers.objectiveMaths) => ({
  subjectId: paper,
  sectionId: section,
  id,
  answer,
});
const LONG = 180_000;
const scenarios = {
  'one right answer x 4,000': () => [[DEMO.papers.objectiveMaths, [Array(4000).fill(entry('q-om-1', '4'))]]],
  'largest accepted (11 answers of 180,000 characters of markup)': () => [
    [
      DEMO.papers.objectiveMaths,
      [
        ['q-om-1', 'q-om-2', 'q-om-3', 'q-om-4'].map((id) => entry(id, `<${'<a'.repeat(LONG / 2)}`)),
        ['q-om-5', 'q-om-6'].map((id) => entry(id, `data-latex="${'x '.repeat(LONG / 2)}`, 'sec-om-b')),
      ],
    ],
    [DEMO.papers.objectiveEnglish, [['q-oe-1', 'q-oe-2', 'q-oe-3'].map((id) => entry(id, '&nbsp; '.repeat(LONG / 7)))]],
    [DEMO.papers.objectivePhysics, [['q-op-1', 'q-op-2'].map((id) => entry(id, 'x'.repeat(LONG)))]],
  ],
  'refused: 5,001 answers': () => [[DEMO.papers.objectiveMaths, [Array(5001).fill(entry('q-om-1', null))]]],
};

const server = await startTestServer();
const token = await tokenFor(server, DEMO.students.tunde);
await server.admin('PUT', '/overrides', {
  studentId: DEMO.students.tunde.id,
  examTypeId: EXAM.types.objective,
  attemptLimit: 100_000,
});
const gql = async (doc, variables) => (await server.gql(doc, variables, token)).body;

async function freshSession() {
  const input = { exam: EXAM.id, examType: EXAM.types.objective, student: DEMO.students.tunde.id };
  let started = (await gql(START, { input })).data.startExamSession;
  if (started.status !== 'NOT_STARTED') {
    await HAND_IN_BY_INVIGILATOR(server, started.sessionId);
    await gql(SUBMIT, { input: { responses: [], student: DEMO.students.tunde.id, sessionId: started.sessionId } });
    started = (await gql(START, { input })).data.startExamSession;
  }
  server.app.clock.advance(11);
  await gql(BEGIN, { input: { sessionId: started.sessionId } });
  return started.sessionId;
}

/** Asks /healthz back to back until `done` settles; returns the longest wait. */
async function probeWhile(done) {
  let longest = 0;
  let finished = false;
  done.finally(() => (finished = true));
  while (!finished) {
    const t = performance.now();
    await fetch(`${server.url}/healthz`).then((r) => r.arrayBuffer());
    longest = Math.max(longest, performance.now() - t);
  }
  return longest;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const figures = {};
for (const [name, papers] of Object.entries(scenarios)) {
  const handIn = [];
  const probe = [];
  for (let i = 0; i < runs; i += 1) {
    const sessionId = await freshSession();
    const responses = papers().map(([question, answers]) => ({ question, answers }));
    const t = performance.now();
    const sent = gql(SUBMIT, { input: { responses, student: DEMO.students.tunde.id, timeTaken: 60, sessionId } });
    const [reply, waited] = await Promise.all([sent, probeWhile(sent)]);
    handIn.push(performance.now() - t);
    probe.push(waited);
    if (i === 0 && !name.startsWith('refused') && reply.errors) throw new Error(JSON.stringify(reply.errors));
  }
  figures[name] = {
    handInMs: { median: +median(handIn).toFixed(1), max: +Math.max(...handIn).toFixed(1) },
    healthProbeLongestWaitMs: { median: +median(probe).toFixed(1), max: +Math.max(...probe).toFixed(1) },
  };
  console.log(
    `${name}: hand-in ${figures[name].handInMs.median} ms median, ${figures[name].handInMs.max} ms max; ` +
      `health probe waited at most ${figures[name].healthProbeLongestWaitMs.max} ms`,
  );
}
await server.close();
if (outFile) {
  fs.mkdirSync(path.dirname(outFile), { recursive: true });
  fs.writeFileSync(outFile, JSON.stringify({ runs, figures }, null, 2));
}
