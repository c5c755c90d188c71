// @vitest-environment jsdom
// Every operation of the catalogue sent through the page's one client to the
// reference exam server, with its fetch policy, the failure value and sign-out.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEMO, setUpJourney, STORAGE_KEYS } from '../harness';

const ADA = DEMO.students.ada;
const EXAM = DEMO.exams.internal.id;
const OBJECTIVE = DEMO.exams.internal.types.objective;

const journey = setUpJourney();
let q: typeof import('../../src/components/query/client');
let ops: typeof import('../../src/components/query/operations');
/** Operation names of the requests that really left the page, in order. */
let sent: Array<{ operationName?: string; authorization: string }> = [];

beforeAll(async () => {
  vi.stubEnv('REACT_APP_SERVER', journey.server.url);
  q = await import('../../src/components/query/client');
  ops = await import('../../src/components/query/operations');
  const realFetch = globalThis.fetch;
  // Watches the requests on their way out; the server answers them for real.
  vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
    if (String(input).endsWith('/graphql') && typeof init?.body === 'string') {
      const headers = new Headers(init.headers);
      sent.push({
        operationName: JSON.parse(init.body).operationName,
        authorization: headers.get('authorization') ?? 'absent',
      });
    }
    return realFetch(input, init);
  });
}, 60_000);

afterAll(async () => {
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});

beforeEach(() => {
  sent = [];
});

const fail = (promise: Promise<unknown>) =>
  promise.then(
    () => {
      throw new Error('expected a failure');
    },
    (error: unknown) => error as import('../../src/components/query/client').FailureValue,
  );

// Shared by the steps below, which run in order like a student's day.
const day: {
  student?: { id: string; class: { class: { class: number } } };
  paperIds?: string[];
  sessionId?: string;
  papers?: Array<{ id: string; sections: Array<{ id: string; questions: Array<{ id: string; options: string[] }> }> }>;
  exam?: { cass: { id: string }; term: { id: string } };
} = {};

describe('operations against the reference exam server', () => {
  it('studentLogin: a wrong password reaches the caller as the server words it, data and errors together', async () => {
    const result = await q.client.mutate({
      mutation: ops.STUDENT_LOGIN,
      variables: { studentId: ADA.studentId, password: 'wrong' },
      ...ops.STUDENT_LOGIN_OPTIONS,
    });
    const failure = q.failureFromResult(result);
    expect(failure).not.toBeNull();
    expect(failure!.message).toBe(result.errors![0].message);
    expect(failure!.message.length).toBeGreaterThan(0);
    expect(sent).toEqual([{ operationName: 'studentLogin', authorization: '' }]);
  });

  it('studentLogin: signs in; the token is used from the very next request', async () => {
    const { data, errors } = await q.client.mutate({
      mutation: ops.STUDENT_LOGIN,
      variables: { studentId: ADA.studentId, password: ADA.password },
      ...ops.STUDENT_LOGIN_OPTIONS,
    });
    expect(errors ?? []).toEqual([]);
    localStorage.setItem(STORAGE_KEYS.token, data.studentLogin.token);
    day.student = data.studentLogin.student;
    expect(day.student).toMatchObject({ id: ADA.id, school: { id: DEMO.school.id } });
    const { data: prefs } = await q.client.query({ query: ops.MY_EXAM_PREFERENCES, fetchPolicy: 'network-only' });
    expect(prefs.myExamPreferences).toEqual({ autoAdvance: true, askAboutAutoAdvance: true, skipTutorial: false });
    expect(sent.at(-1)).toEqual({
      operationName: 'MyExamPreferences',
      authorization: `Bearer ${data.studentLogin.token}`,
    });
  });

  it('exam (cache first): the second identical query is answered from the cache', async () => {
    const variables = { input: { id: EXAM, studentClass: day.student!.class.class.class, queryType: 'cbt' } };
    const first = await q.client.query({ query: ops.EXAM_INFO, variables, ...ops.EXAM_INFO_OPTIONS });
    const second = await q.client.query({ query: ops.EXAM_INFO, variables, ...ops.EXAM_INFO_OPTIONS });
    expect(second.data).toEqual(first.data);
    expect(sent.map((s) => s.operationName)).toEqual(['exam']);
    day.exam = first.data.exam;
    const objective = first.data.exam.types.find((t: { id: string }) => t.id === OBJECTIVE);
    day.paperIds = objective.questions.map((p: { id: string }) => p.id);
    expect(day.paperIds!.length).toBeGreaterThan(0);
    expect(JSON.stringify(first.data)).not.toContain('__typename');
  });

  it('existingSession, dashboard form (network only): asked of the server every time; null before any attempt', async () => {
    const variables = { examType: OBJECTIVE, student: ADA.id };
    const first = await q.client.query({ query: ops.EXISTING_SESSION, variables, ...ops.EXISTING_SESSION_OPTIONS });
    await q.client.query({ query: ops.EXISTING_SESSION, variables, ...ops.EXISTING_SESSION_OPTIONS });
    expect(first.data.existingSession).toBeNull();
    expect(sent.map((s) => s.operationName)).toEqual(['existingSession', 'existingSession']);
  });

  it('startExamSession, examQuestions (cache first) and beginExamSession with its briefing-wait refusal', async () => {
    const { data } = await q.client.mutate({
      mutation: ops.START_EXAM_SESSION,
      variables: { input: { exam: EXAM, examType: OBJECTIVE, student: ADA.id, school: DEMO.school.id } },
    });
    day.sessionId = data.startExamSession.sessionId;
    expect(data.startExamSession).toMatchObject({ status: 'NOT_STARTED', responses: expect.any(Array) });

    const variables = { input: { questions: day.paperIds } };
    const papers = await q.client.query({ query: ops.EXAM_QUESTIONS, variables, ...ops.EXAM_QUESTIONS_OPTIONS });
    await q.client.query({ query: ops.EXAM_QUESTIONS, variables, ...ops.EXAM_QUESTIONS_OPTIONS });
    day.papers = papers.data.examQuestions;
    const paperRequests = () => sent.filter((s) => s.operationName === 'examQuestions').length;
    expect(paperRequests()).toBe(1);
    // The briefing's own cache-first read: the cached paper; for a paper not cached yet, the
    // server's, kept for the next read.
    expect(await q.queryCacheFirst(ops.EXAM_QUESTIONS, variables)).toEqual(papers.data);
    expect(paperRequests()).toBe(1);
    const onePaper = { input: { questions: (day.paperIds ?? []).slice(0, 1) } };
    const fresh = await q.queryCacheFirst<{ examQuestions: unknown[] }>(ops.EXAM_QUESTIONS, onePaper);
    expect(fresh?.examQuestions).toEqual(papers.data.examQuestions.slice(0, 1));
    expect(await q.queryCacheFirst(ops.EXAM_QUESTIONS, onePaper)).toEqual(fresh);
    expect(paperRequests()).toBe(2);

    const refusal = await fail(
      q.client.mutate({ mutation: ops.BEGIN_EXAM_SESSION, variables: { input: { sessionId: day.sessionId } } }),
    );
    const wait = refusal.graphQLErrors.find((e) => e.extensions?.reason === 'BRIEFING_WAIT');
    expect(wait?.extensions?.waitSecs).toEqual(expect.any(Number));
    expect(q.isPermanentGraphQLError(refusal)).toBe(true);
    expect(refusal.networkError).toBeNull();

    await journey.server.admin.advanceClock(11);
    const begun = await q.client.mutate({
      mutation: ops.BEGIN_EXAM_SESSION,
      variables: { input: { sessionId: day.sessionId } },
    });
    expect(begun.data.beginExamSession).toMatchObject({ sessionId: day.sessionId, status: 'ACTIVE' });
  });

  it('saveExamSession, the keep-alive save, reportViolation, flagQuestion and the resync form of existingSession', async () => {
    const paper = day.papers![0];
    const section = paper.sections[0];
    const [q1, q2] = section.questions;
    const responses = [
      { subjectId: paper.id, sectionId: section.id, id: q1.id, answer: q1.options[0] },
      { subjectId: paper.id, sectionId: section.id, id: q2.id, answer: null },
    ];
    const input = {
      sessionId: day.sessionId!,
      responses,
      timeUsedSecs: 40,
      questionsAnswered: 1,
      totalQuestions: 2,
      lastTarget: { subject: 0, section: 0, question: 1 },
    };
    const saved = await q.client.mutate({ mutation: ops.SAVE_EXAM_SESSION, variables: { input } });
    expect(saved.data.saveExamSession.id).toBeTruthy();

    q.sendKeepAliveSave({
      ...input,
      responses: [{ ...responses[0] }, { ...responses[1], answer: q2.options[1] }],
      questionsAnswered: 2,
    });
    await vi.waitFor(async () => {
      const row = await journey.server.admin.session(day.sessionId!);
      expect(row.responses.map((r) => r.answer)).toEqual([q1.options[0], q2.options[1]]);
    });
    expect(sent.at(-1)?.operationName).toBeUndefined(); // the keep-alive body has no operationName

    const violation = await q.client.mutate({
      mutation: ops.REPORT_VIOLATION,
      variables: { input: { sessionId: day.sessionId, type: 'tab_switch' } },
    });
    expect(violation.data.reportViolation).toEqual({ violations: 1, autoSubmitted: false });

    const flagged = await q.client.mutate({
      mutation: ops.FLAG_QUESTION,
      variables: {
        input: {
          subQuestionId: q1.id,
          comment: 'Option B repeats option A',
          context: 'EXAM',
          sessionId: day.sessionId,
        },
      },
    });
    expect(flagged.data.flagQuestion.success).toBe(true);

    const resync = await q.client.query({
      query: ops.EXISTING_SESSION_RESYNC,
      variables: { examType: OBJECTIVE, student: ADA.id },
      ...ops.EXISTING_SESSION_RESYNC_OPTIONS,
    });
    expect(Object.keys(resync.data.existingSession).sort()).toEqual([
      'extraTimeSecs',
      'sessionId',
      'status',
      'timeAllowedSecs',
      'timeUsedSecs',
    ]);
    expect(resync.data.existingSession).toMatchObject({ sessionId: day.sessionId, status: 'ACTIVE' });
  });

  it('UpdateMyExamPreferences writes its reply into the cached preferences, which a watcher then shows', async () => {
    const watcher = q.client.watchQuery({ query: ops.MY_EXAM_PREFERENCES, ...ops.MY_EXAM_PREFERENCES_OPTIONS });
    const shown: unknown[] = [];
    const subscription = watcher.subscribe(({ data }) => shown.push(data?.myExamPreferences));
    await vi.waitFor(() => expect(shown.at(-1)).toMatchObject({ autoAdvance: true }), { timeout: 10_000 });
    await q.client.mutate({
      mutation: ops.UPDATE_MY_EXAM_PREFERENCES,
      variables: { input: { autoAdvance: false } },
      ...ops.UPDATE_MY_EXAM_PREFERENCES_OPTIONS,
    });
    await vi.waitFor(
      () => expect(shown.at(-1)).toEqual({ autoAdvance: false, askAboutAutoAdvance: true, skipTutorial: false }),
      { timeout: 10_000 },
    );
    expect(q.client.readQuery({ query: ops.MY_EXAM_PREFERENCES })).toEqual({
      myExamPreferences: { autoAdvance: false, askAboutAutoAdvance: true, skipTutorial: false },
    });
    expect(sent.map((s) => s.operationName)).toEqual(['MyExamPreferences', 'UpdateMyExamPreferences']);
    subscription.unsubscribe();
  });

  it('submitResponse, MyExamResults and MyExamResult (network only) after the hand-in', async () => {
    const answers = day.papers!.map((paper) => ({
      question: paper.id,
      answers: paper.sections.map((section) =>
        section.questions.map((question) => ({
          subjectId: paper.id,
          sectionId: section.id,
          id: question.id,
          answer: null,
        })),
      ),
    }));
    const { data } = await q.client.mutate({
      mutation: ops.SUBMIT_RESPONSE,
      variables: {
        input: {
          responses: answers,
          cass: day.exam!.cass.id,
          term: day.exam!.term.id,
          student: ADA.id,
          timeTaken: 60,
          sessionId: day.sessionId,
        },
      },
    });
    expect(data.submitResponse.grades.length).toBeGreaterThan(0);

    sent = [];
    await q.client.query({ query: ops.MY_EXAM_RESULTS, ...ops.MY_EXAM_RESULTS_OPTIONS });
    const list = await q.client.query({ query: ops.MY_EXAM_RESULTS, ...ops.MY_EXAM_RESULTS_OPTIONS });
    expect(sent.map((s) => s.operationName)).toEqual(['MyExamResults', 'MyExamResults']);
    expect(list.data.myExamResults.map((r: { sessionId: string }) => r.sessionId)).toContain(day.sessionId);
    const one = await q.client.query({
      query: ops.MY_EXAM_RESULT,
      variables: { sessionId: day.sessionId },
      ...ops.MY_EXAM_RESULT_OPTIONS,
    });
    expect(one.data.myExamResult.sessionId).toBe(day.sessionId);
  });

  it('practice: canonicalClassNames (cache first), generatePracticeExam leaving out unset members, scorePracticeExam', async () => {
    const classes = await q.client.query({
      query: ops.CANONICAL_CLASS_NAMES,
      variables: { system: 'Nigerian System' },
      ...ops.CANONICAL_CLASS_NAMES_OPTIONS,
    });
    await q.client.query({
      query: ops.CANONICAL_CLASS_NAMES,
      variables: { system: 'Nigerian System' },
      ...ops.CANONICAL_CLASS_NAMES_OPTIONS,
    });
    expect(classes.data.canonicalClassNames.length).toBeGreaterThan(0);
    expect(sent.filter((s) => s.operationName === 'canonicalClassNames')).toHaveLength(1);

    const generated = await q.client.mutate({
      mutation: ops.GENERATE_PRACTICE_EXAM,
      variables: {
        input: {
          subjectId: DEMO.subjects.maths,
          numberOfQuestions: 2,
          timed: false,
          topics: undefined,
          classFilterName: undefined,
        },
      },
    });
    const { examMeta, questions } = generated.data.generatePracticeExam;
    expect(examMeta.subjectId).toBe(DEMO.subjects.maths);
    const responses = questions.flatMap(
      (paper: { id: string; sections: Array<{ id: string; questions: Array<{ id: string }> }> }) =>
        paper.sections.flatMap((section) =>
          section.questions.map((question) => ({
            subjectId: paper.id,
            sectionId: section.id,
            id: question.id,
            answer: '',
          })),
        ),
    );
    const scored = await q.client.mutate({
      mutation: ops.SCORE_PRACTICE_EXAM,
      variables: { input: { responses, subjectId: examMeta.subjectId, timeTaken: 12 } },
    });
    expect(scored.data.scorePracticeExam.responses).toHaveLength(responses.length);
  });

  it('dismissExamGuide and redeemExamCode', async () => {
    const dismissed = await q.client.mutate({ mutation: ops.DISMISS_EXAM_GUIDE });
    expect(dismissed.data.dismissExamGuide).toEqual({ id: ADA.id, hasSeenExamGuide: true });

    const redeemed = await q.client.mutate({
      mutation: ops.REDEEM_EXAM_CODE,
      variables: { input: { code: DEMO.examCode, firstName: 'Kemi', lastName: 'Ade', isResuming: false } },
      ...ops.REDEEM_EXAM_CODE_OPTIONS,
    });
    expect(redeemed.errors ?? []).toEqual([]);
    expect(redeemed.data.redeemExamCode).toMatchObject({
      token: expect.any(String),
      examMeta: { examTypeId: DEMO.exams.entrance.types.entrance },
    });
  });

  it('failures: an injected 503 is transient, an injected FORBIDDEN is permanent and shown verbatim', async () => {
    const variables = { examType: OBJECTIVE, student: ADA.id };
    await journey.server.admin.failNext('existingSession');
    const transport = await fail(
      q.client.query({ query: ops.EXISTING_SESSION, variables, ...ops.EXISTING_SESSION_OPTIONS }),
    );
    expect(transport.networkError).toBeTruthy();
    expect(transport.graphQLErrors).toEqual([]);
    expect(q.isPermanentGraphQLError(transport)).toBe(false);

    await journey.server.admin.failPermanently('existingSession', 'FORBIDDEN', 'Your school has closed this paper.', 1);
    const refusal = await fail(
      q.client.query({ query: ops.EXISTING_SESSION, variables, ...ops.EXISTING_SESSION_OPTIONS }),
    );
    expect(refusal.message).toBe('Your school has closed this paper.');
    expect(q.isPermanentGraphQLError(refusal)).toBe(true);
  });

  it('sign-out empties the cache: a query answered before goes to the server again, without a token', async () => {
    const variables = { input: { id: EXAM, studentClass: day.student!.class.class.class, queryType: 'cbt' } };
    await q.client.query({ query: ops.EXAM_INFO, variables, ...ops.EXAM_INFO_OPTIONS });
    expect(sent).toEqual([]); // still cached from the morning
    q.handleLogout();
    await q.resetApolloCache();
    expect(localStorage.getItem(STORAGE_KEYS.token)).toBeNull();
    // The server may refuse an anonymous request; what matters is that it was asked.
    await q.client.query({ query: ops.EXAM_INFO, variables, ...ops.EXAM_INFO_OPTIONS }).catch(() => undefined);
    expect(sent).toEqual([{ operationName: 'exam', authorization: '' }]);
  });
});
