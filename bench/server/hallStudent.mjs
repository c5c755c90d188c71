// One simulated student sitting a paper against an exam server, with the page's own operations
// and live channel: sign-in, the exam's papers, start, begin after the briefing, the live
// channel joined with the sign-in token, a save of the growing answer list every few seconds,
// a violation now and then, and the hand-in. Like the page, it retries what failed on the way
// (no reply, a 5xx) until it is answered, so a server restart costs it time, not answers; a
// violation report, as on the page, goes once and is not sent again. What it was told is kept in
// `ledger`: every save, violation and hand-in the server acknowledged, to be checked against the
// database afterwards.
import http from 'node:http';
import { io } from 'socket.io-client';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** A reply that is no answer: a lost connection or a server failure. Worth sending again. */
class Unanswered extends Error {}

/**
 * @param {object} o
 * @param {string} o.url the server's base URL
 * @param {Record<string, string>} o.docs operation texts by export name (operations.ts)
 * @param {{ studentId: string, password: string }} o.login
 * @param {{ examId: string, examTypeId: string }} o.paper
 * @param {number} o.saveEveryMs time between saves
 * @param {number} o.saves how many saves; the answers grow evenly over them to the whole paper
 * @param {number[]} [o.violationsAt] the saves (from 0) before which a violation is reported
 * @param {number} [o.retryMs] wait before sending an unanswered request again
 * @param {(kind: string, ms: number, sentAt: number) => void} [o.onLatency] each answered
 *   request's time, and when it was sent (epoch ms)
 * @param {(ms: number) => void} [o.onLiveDelay] each live event's delay from the change it shows
 * @param {(kind: string) => void} [o.onError] each failed request or live refusal
 * @param {(ledger: object) => void} [o.ledger] handed the ledger at once, to watch it fill in
 */
export async function sitPaper(o) {
  const retryMs = o.retryMs ?? 1000;
  // `violations` is the server's count in its last answer to a report; `violationsSent` the reports sent.
  const ledger = {
    sessionId: null,
    studentRecordId: null,
    savedAnswers: [],
    violations: 0,
    violationsSent: 0,
    handIn: null,
  };
  o.ledger?.(ledger);
  let token = null;

  /**
   * One operation, sent again while it goes unanswered (unless `once`: then null when it went
   * unanswered); a GraphQL error is thrown as it is.
   */
  async function call(kind, name, variables, { body = JSON.stringify({ query: o.docs[name], variables }), once } = {}) {
    for (;;) {
      const sentAt = Date.now();
      const started = performance.now();
      try {
        const reply = await post(o.url, body, token);
        o.onLatency?.(kind, performance.now() - started, sentAt);
        if (reply.errors?.length) {
          const e = new Error(reply.errors[0].message);
          e.extensions = reply.errors[0].extensions ?? {};
          throw e;
        }
        return reply.data;
      } catch (e) {
        if (!(e instanceof Unanswered)) throw e;
        o.onError?.(`${kind}: ${e.message}`);
        if (once) return null;
        await sleep(retryMs);
      }
    }
  }

  const login = await call('signIn', 'STUDENT_LOGIN', o.login);
  token = login.studentLogin.token;
  const student = login.studentLogin.student;
  ledger.studentRecordId = student.id;
  const info = await call('examInfo', 'EXAM_INFO', { input: { id: o.paper.examId } });
  const type = info.exam.types.find((t) => t.id === o.paper.examTypeId);
  const input = { exam: o.paper.examId, examType: type.id, student: student.id, school: student.school.id };
  const started = (await call('start', 'START_EXAM_SESSION', { input })).startExamSession;
  ledger.sessionId = started.sessionId;
  const paperIds = type.questions.map((q) => q.id);
  const papers = (await call('questions', 'EXAM_QUESTIONS', { input: { questions: paperIds } })).examQuestions;
  await sleep(started.briefingWaitRemainingSecs * 1000);
  await beginAfterBriefing(call, started.sessionId);
  const began = performance.now();
  const live = joinLive(o, token, type.id);

  // Every question in paper order, each with the answer this student gives it.
  const entries = papers.flatMap((p) =>
    p.sections.flatMap((s) =>
      s.questions.map((q, i) => ({ subjectId: p.id, sectionId: s.id, id: q.id, answer: q.options[i % 4] ?? 'x' })),
    ),
  );
  // The answer lists saved, by length: the same arrays for every save of every student.
  const growing = answersByLength(entries);
  const violationsAt = new Set(o.violationsAt ?? []);
  try {
    for (let n = 0; n < o.saves; n += 1) {
      if (violationsAt.has(n)) {
        // Sent once: a report whose answer was lost may have been counted, and sending it again
        // would count it twice.
        ledger.violationsSent += 1;
        const reply = await call(
          'violation',
          'REPORT_VIOLATION',
          { input: { sessionId: started.sessionId, type: 'focus_loss' } },
          { once: true },
        );
        if (reply) ledger.violations = Math.max(ledger.violations, reply.reportViolation.violations);
      }
      const answered = growing[Math.ceil(((n + 1) * entries.length) / o.saves)];
      const saveInput = {
        sessionId: started.sessionId,
        timeUsedSecs: Math.floor((performance.now() - began) / 1000),
        questionsAnswered: answered.length,
        totalQuestions: entries.length,
        lastTarget: { subject: 0, section: 0, question: answered.length - 1 },
      };
      await call('save', 'SAVE_EXAM_SESSION', null, { body: saveBody(o.docs.SAVE_EXAM_SESSION, answered, saveInput) });
      ledger.savedAnswers = answered;
      if (n < o.saves - 1) await sleep(o.saveEveryMs);
    }
    const handedIn = await call('handIn', 'SUBMIT_RESPONSE', {
      input: {
        sessionId: started.sessionId,
        student: student.id,
        timeTaken: Math.floor((performance.now() - began) / 1000),
        responses: papers.map((p) => ({
          question: p.id,
          answers: p.sections.map((s) => entries.filter((e) => e.sectionId === s.id)),
        })),
      },
    });
    ledger.handIn = handedIn.submitResponse.grades.map((g) => ({ id: g.id, percentage: g.percentage }));
  } finally {
    live.close();
  }
  return ledger;
}

/** The first n entries, for every n; one array per paper shared by the students of a process. */
const prefixes = new Map();
function answersByLength(entries) {
  const key = JSON.stringify(entries);
  let lists = prefixes.get(key);
  if (!lists) prefixes.set(key, (lists = entries.map((_, n) => entries.slice(0, n)).concat([entries])));
  return lists;
}

async function beginAfterBriefing(call, sessionId) {
  for (;;) {
    try {
      return await call('begin', 'BEGIN_EXAM_SESSION', { input: { sessionId } });
    } catch (e) {
      if (e.extensions?.reason !== 'BRIEFING_WAIT') throw e;
      await sleep(e.extensions.waitSecs * 1000);
    }
  }
}

/**
 * Kept-alive connections shared by the students of a process. The most recently used goes
 * first, so that few stay warm; one idle for 30 s is closed here, before the server's 65 s
 * could close it under a request.
 */
const agent = new http.Agent({ keepAlive: true, scheduling: 'lifo', timeout: 30_000 });
const REPLY_TIMEOUT_MS = 300_000;

/** POSTs a JSON body to /graphql as the page does; throws Unanswered for no reply or a 5xx. */
function post(url, body, token) {
  return new Promise((resolve, reject) => {
    const req = http.request(`${url}/graphql`, {
      method: 'POST',
      agent,
      headers: {
        accept: '*/*',
        'content-type': 'application/json',
        'content-length': Buffer.byteLength(body),
        ...(token ? { authorization: `Bearer ${token}` } : {}),
      },
    });
    req.setTimeout(REPLY_TIMEOUT_MS, () => req.destroy(new Error('no reply in time')));
    req.on('error', (e) => reject(new Unanswered(e.code ?? e.message)));
    req.on('response', (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('error', (e) => reject(new Unanswered(e.code ?? e.message)));
      res.on('end', () => {
        if (res.statusCode >= 500) return reject(new Unanswered(`HTTP ${res.statusCode}`));
        try {
          resolve(JSON.parse(Buffer.concat(chunks).toString('utf8')));
        } catch {
          reject(new Unanswered(`HTTP ${res.statusCode}, not JSON`));
        }
      });
    });
    req.end(body);
  });
}

/**
 * The body of a save, built from pieces shared by every student and save: the operation's text
 * and each length of the growing answer list (every student gives the same answers), each put
 * into JSON once.
 */
const pieces = new Map();
function saveBody(query, answered, input) {
  let piece = pieces.get(answered);
  if (!piece) pieces.set(answered, (piece = JSON.stringify(answered)));
  let head = pieces.get(query);
  if (!head) pieces.set(query, (head = `{"query":${JSON.stringify(query)},"variables":{"input":{"responses":`));
  const rest = JSON.stringify(input).slice(1);
  return `${head}${piece},${rest}}}`;
}

/** The live channel as the exam screen holds it: joined at every connection, with the sign-in token. */
function joinLive(o, token, examTypeId) {
  const socket = io(o.url, {
    path: '/socket-io',
    auth: { token },
    forceNew: true,
    reconnection: true,
    reconnectionAttempts: 5,
    reconnectionDelay: 2000,
  });
  socket.on('connect', () => {
    socket.emit('joinExamRoom', { examTypeId }, (reply) => {
      if (!reply?.ok) o.onError?.(`live join: ${reply?.error?.code ?? 'no reply'}`);
    });
  });
  socket.on('studentExamSession', (payload) => {
    const changed = Date.parse(payload?.session?.updatedAt ?? '');
    if (Number.isFinite(changed)) o.onLiveDelay?.(Date.now() - changed);
  });
  return { close: () => socket.close() };
}
