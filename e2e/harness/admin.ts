// The reference exam server's admin API: what an invigilator does (pause, extend, hand in),
// what the school changes (settings, overrides), and the faults and clock the journeys inject.

export type SessionStatus = 'NOT_STARTED' | 'ACTIVE' | 'PAUSED' | 'SUBMITTED' | 'FLAGGED';

/** A session as the admin API and the live channel show it. */
export interface LiveSessionRow {
  id: string;
  sessionId: string;
  studentId: string;
  studentNumber: string | null;
  studentName: string | null;
  examId: string;
  examTypeId: string;
  status: SessionStatus;
  attemptNumber: number;
  timeAllowedSecs: number;
  extraTimeSecs: number;
  timeUsedSecs: number;
  questionsAnswered: number;
  totalQuestions: number;
  violations: number;
  /** When the session was last begun or resumed. */
  lastBeganAt: string | null;
  submittedAt: string | null;
  updatedAt: string | null;
}

export interface SessionDetail extends LiveSessionRow {
  responses: { subjectId: string | null; sectionId: string | null; id: string; answer: string | null }[];
  lastTarget: { subject: number; section: number; question: number } | null;
}

export interface FaultRule {
  /** Operation name or root field ("saveExamSession"); "*" or absent for every operation. */
  operation?: string;
  mode: 'http503' | 'drop' | 'error' | 'delay';
  /** How many matching requests it applies to; every one when absent. */
  count?: number;
  /** For mode "error": the extensions.code and message of the GraphQL error. */
  code?: string;
  message?: string;
  /** For mode "delay". */
  delayMs?: number;
}

export interface SessionFilter {
  /** The student's record id ("stu-ada") or login ID ("KMC001"). */
  studentId?: string;
  examTypeId?: string;
  examId?: string;
  status?: SessionStatus;
}

export class AdminApi {
  constructor(
    private readonly url: string,
    private readonly token: string,
  ) {}

  async request<T = unknown>(method: string, route: string, body?: unknown): Promise<T> {
    const res = await fetch(`${this.url}/admin${route}`, {
      method,
      headers: {
        authorization: `Bearer ${this.token}`,
        ...(body === undefined ? {} : { 'content-type': 'application/json' }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = (await res.json().catch(() => null)) as T & { error?: string };
    if (!res.ok) throw new Error(`admin ${method} ${route}: ${res.status} ${reply?.error ?? ''}`);
    return reply;
  }

  sessions(filter: SessionFilter = {}): Promise<LiveSessionRow[]> {
    const q = new URLSearchParams(Object.entries(filter).filter(([, v]) => v) as [string, string][]);
    return this.request('GET', `/sessions?${q}`);
  }
  session(id: string): Promise<SessionDetail> {
    return this.request('GET', `/sessions/${encodeURIComponent(id)}`);
  }
  /** The session's status and the answers it holds, by question id. */
  async answers(id: string): Promise<{ status: SessionStatus; answers: Record<string, string | null> }> {
    const row = await this.session(id);
    return { status: row.status, answers: Object.fromEntries(row.responses.map((r) => [r.id, r.answer ?? null])) };
  }
  /** The student's most recently changed session (optionally of one paper type), or null. */
  async findSession(filter: SessionFilter): Promise<LiveSessionRow | null> {
    return (await this.sessions(filter))[0] ?? null;
  }
  /** Polls until a session matching the filter exists (and has the status, when given). */
  async waitForSession(filter: SessionFilter, timeoutMs = 15_000): Promise<LiveSessionRow> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const row = await this.findSession(filter);
      if (row) return row;
      if (Date.now() > deadline)
        throw new Error(`no session matching ${JSON.stringify(filter)} within ${timeoutMs} ms`);
      await new Promise((r) => setTimeout(r, 200));
    }
  }
  pause = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/pause`);
  resume = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/resume`);
  extend = (sessionId: string, secs: number) =>
    this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/extend`, { secs });
  submit = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/submit`);
  flag = (sessionId: string) => this.request<LiveSessionRow>('POST', `/sessions/${sessionId}/flag`);
  /** Answers that reached the server after the session closed to them, kept for the invigilator. */
  lateAnswers = (sessionId: string) =>
    this.request<{ questionId: string; answer: string; reason: string }[]>(
      'GET',
      `/sessions/${sessionId}/late-answers`,
    );

  addFault = (rule: FaultRule) => this.request('POST', '/faults', rule);
  /** The next `count` calls of the operation fail as a passing problem: HTTP 503 or a dropped connection. */
  failNext = (operation: string, count = 1, how: 'http503' | 'drop' = 'http503') =>
    this.addFault({ operation, count, mode: how });
  /** The next `count` calls (every call when absent) get a GraphQL error with this code. */
  failPermanently = (operation: string, code: string, message: string, count?: number) =>
    this.addFault({ operation, mode: 'error', code, message, count });
  /** Delays replies (of one operation, or of every operation when none is named). */
  delay = (delayMs: number, operation?: string, count?: number) =>
    this.addFault({ operation, mode: 'delay', delayMs, count });
  clearFaults = () => this.request('DELETE', '/faults');

  /** Cuts every live connection; clients reconnect by themselves unless `permanent`. */
  dropLiveConnections = (opts: { permanent?: boolean } = {}) =>
    this.request<{ dropped: number }>('POST', '/live/drop', opts);
  /** Refuses new live connections for `ms` milliseconds. */
  blockLive = (ms: number) => this.request('POST', '/live/block', { ms });
  /** Moves the server's clock forward (briefing waits, paper windows, release dates). */
  advanceClock = (secs: number) => this.request('POST', '/clock/advance', { secs });
  /** Deep-merges into an exam's settings record (timing, access, behavior, grading, security, monitoring). */
  patchExamSettings = (examId: string, patch: Record<string, unknown>) =>
    this.request('PATCH', `/exams/${examId}/settings`, patch);
  patchExam = (
    examId: string,
    patch: { acceptResponses?: boolean; resultsReleased?: boolean; releasesOn?: string | number | null },
  ) => this.request('PATCH', `/exams/${examId}`, patch);
  patchExamType = (
    typeId: string,
    patch: {
      opensAt?: string | number | null;
      closesAt?: string | number | null;
      isActive?: boolean;
      timeAllowed?: number;
    },
  ) => this.request('PATCH', `/exam-types/${typeId}`, patch);
  setOverride = (o: {
    studentId: string;
    examTypeId: string;
    extraTime?: number | null;
    attemptLimit?: number | null;
    allowAccess?: boolean | null;
  }) => this.request('PUT', '/overrides', o);
  flags = () => this.request<unknown[]>('GET', '/flags');
  /** Server status, with the number of open live connections. */
  health = () => this.request<{ ok: boolean; clockOffsetSecs: number; liveConnections: number }>('GET', '/health');
  /** Hands in papers whose closing time passed a minute ago (the server also does so every 15 s). */
  sweep = () => this.request<{ handedIn: string[] }>('POST', '/sweep');
}
