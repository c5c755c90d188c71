import { act, fireEvent, screen } from '@testing-library/react';
import { Route, Routes, useNavigate } from 'react-router-dom';
import { renderWithProviders } from '../../../test/renderWithProviders';
import { permanent } from '../../../test/failures';
import type { BriefingApi } from './briefingApi';
import { ExamBriefing } from './ExamBriefing';
import { SETUP_NOT_STORED_MESSAGE } from './useBriefingSetup';
import { fillStorage, freeStorage } from '../../../test/fillStorage';
import type { LeftAnswersApi } from '../../student/leftAnswersApi';
import { LEFT_ANSWERS_COUNTED } from '../../student/sendLeftAnswers';
import { unsentAnswersKey } from '../../../store/unsentAnswers';

// The briefing's server door, replaced: each call is answered by the test.
const start = vi.fn<BriefingApi['startExamSession']>();
const download = vi.fn<BriefingApi['fetchExamQuestions']>();
const begin = vi.fn<BriefingApi['beginExamSession']>();
const api: BriefingApi = { startExamSession: start, fetchExamQuestions: download, beginExamSession: begin };
// Sending answers left unsent on this computer, replaced likewise: by default the server knows no session.
const left = {
  existingSession: vi.fn<LeftAnswersApi['existingSession']>(),
  markedAnswers: vi.fn<LeftAnswersApi['markedAnswers']>(),
  saveAnswers: vi.fn<LeftAnswersApi['saveAnswers']>(),
  handIn: vi.fn<LeftAnswersApi['handIn']>(),
};

const EXAM = {
  name: 'first term examination',
  type: 'objective',
  examId: 'e1',
  examTypeId: 't1',
  questionIds: ['p1', 'p2'],
  settings: { behavior: { allowBackNavigation: false }, security: { maxViolations: 1, autoSubmitOnViolation: true } },
  typeSettings: { randomization: { shuffleOptions: false } },
};
const STUDENT = { id: 'st1', firstName: 'ada', lastName: 'obi', school: { id: 'sch1', name: 'green hill college' } };

const paper = (id: string, qs: string[]) => ({
  id,
  paper: 'general paper',
  subject: { id: `s-${id}`, name: id.toUpperCase() },
  sections: [
    {
      id: `${id}-a`,
      name: 'A',
      questions: qs.map((q) => ({ id: q, question: q, options: ['x', 'y', 'z'], questionType: 'MCQ' })),
    },
  ],
});
const CONTENT = [paper('p1', ['q1', 'q2', 'q3']), paper('p2', ['q4'])];
const SESSION = {
  sessionId: 'sess1',
  status: 'NOT_STARTED',
  timeAllowedSecs: 3600,
  extraTimeSecs: 0,
  timeUsedSecs: 0,
  closesInSecs: 600,
  shuffleSeed: 42,
  minBriefingWaitSecs: 30,
  briefingWaitRemainingSecs: 12.3,
  responses: [
    { id: 'q4', answer: 'y' },
    { id: 'gone', answer: 'x' },
  ],
  lastTarget: { subject: 1, section: 0, question: 0 },
};

function deferred<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((res) => (resolve = res));
  return { promise, resolve };
}

function SignOutLink() {
  const navigate = useNavigate();
  return <button onClick={() => navigate('/')}>leave</button>;
}

function renderBriefing(exam: Record<string, unknown>, extra: Record<string, unknown> = {}) {
  return renderWithProviders(
    <>
      <SignOutLink />
      <Routes>
        <Route path="/briefing" element={<ExamBriefing api={api} leftAnswersApi={left} />} />
        <Route path="/dashboard" element={<p>dashboard</p>} />
        <Route path="/exam" element={<p>exam screen</p>} />
        <Route path="/" element={<p>sign in</p>} />
      </Routes>
    </>,
    {
      route: '/briefing',
      preloadedState: {
        student: { student: STUDENT } as any,
        exam: {
          exam,
          questions: [],
          responses: [],
          time: 0,
          result: [],
          paused: false,
          isDirty: false,
          lastSyncedAt: null,
          ...extra,
        } as any,
      },
    },
  );
}

beforeEach(() => {
  start.mockReset();
  download.mockReset();
  begin.mockReset();
  for (const call of Object.values(left)) call.mockReset();
  left.existingSession.mockResolvedValue(null);
  left.markedAnswers.mockResolvedValue(null);
  vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearTimeout', 'clearInterval', 'performance'] });
});
afterEach(() => vi.useRealTimers());

const flush = () => act(async () => {});

describe('ExamBriefing', () => {
  it('sends the answers kept for a closed session of the student: an exam code signs in straight to here', async () => {
    const kept = unsentAnswersKey('st1', 'sess-old');
    const answer = { subjectId: 'p1', sectionId: 'p1-a', id: 'q2', answer: 'y', base: null, number: 2 };
    localStorage.setItem(kept, JSON.stringify({ paper: { examTypeId: 't1', keptAt: Date.now() }, answers: [answer] }));
    left.existingSession.mockResolvedValue({ sessionId: 'sess-old', status: 'SUBMITTED', responses: [] });
    start.mockReturnValueOnce(new Promise(() => {}));
    renderBriefing(EXAM);
    for (let i = 0; i < 5; i += 1) await flush();
    expect(left.existingSession).toHaveBeenCalledWith('t1', 'st1');
    expect(left.saveAnswers).toHaveBeenCalledWith(
      expect.objectContaining({
        sessionId: 'sess-old',
        responses: [expect.objectContaining({ id: 'q2', answer: 'y' })],
      }),
    );
    expect(left.handIn).toHaveBeenCalledWith(expect.objectContaining({ sessionId: 'sess-old', student: 'st1' }));
    expect(localStorage.getItem(kept)).toBeNull();
    expect(screen.getByText(LEFT_ANSWERS_COUNTED)).toBeInTheDocument();
  });

  it('sets up the session, stores the shuffled paper with restored answers, and counts the wait down', async () => {
    start.mockResolvedValueOnce(SESSION);
    download.mockResolvedValueOnce(CONTENT);
    const { store } = renderBriefing(EXAM);
    expect(screen.getByText('Preparing your exam…')).toBeInTheDocument();
    await flush();
    await flush();

    expect(start.mock.calls[0][0]).toEqual({ exam: 'e1', examType: 't1', student: 'st1', school: 'sch1' });
    expect(download.mock.calls[0][0]).toEqual({ questions: ['p1', 'p2'] });
    const { exam, questions, responses } = store.getState().exam;
    expect(exam).toMatchObject({
      ...EXAM,
      time: 600,
      initialTime: 600,
      sessionId: 'sess1',
      minBriefingWaitSecs: 30,
      lastTarget: SESSION.lastTarget,
      timeUsedSecs: 0,
      extraTimeSecs: 0,
    });
    expect(questions.flatMap((p) => p.sections.flatMap((s) => s.questions.map((q) => q.id))).sort()).toEqual([
      'q1',
      'q2',
      'q3',
      'q4',
    ]);
    const answers = Object.fromEntries(responses.flat(2).map((r) => [r.id, r.answer]));
    expect(answers).toEqual({ q1: null, q2: null, q3: null, q4: 'y' });

    expect(screen.getByText('10 minutes')).toBeInTheDocument();
    expect(screen.getByText('After 1 violation, your exam will be automatically submitted.')).toBeInTheDocument();
    expect(screen.getByText('You cannot go back to a previous question.')).toBeInTheDocument();
    const begin = screen.getByRole('button', { name: 'Please wait 13s…' });
    fireEvent.click(screen.getByRole('checkbox'));
    expect(begin).toBeDisabled();
    await act(async () => vi.advanceTimersByTime(12_500));
    expect(screen.getByRole('button', { name: 'Begin Exam' })).toBeEnabled();
  });

  it('after a reload sends nothing, restarts the wait on a BRIEFING_WAIT refusal, then begins with the countdown', async () => {
    const stored = { ...EXAM, sessionId: 'sess1', time: 600, initialTime: 600 };
    // An earlier paper's result is still stored: beginning this one leaves none.
    const { store } = renderBriefing(stored, { questions: CONTENT, result: { grades: [{ id: 'old' }] } });
    await flush();
    expect(start).not.toHaveBeenCalled();
    expect(download).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('checkbox'));
    begin.mockRejectedValueOnce(
      permanent('Please read the briefing', 'FORBIDDEN', { reason: 'BRIEFING_WAIT', waitSecs: 7 }),
    );
    fireEvent.click(screen.getByRole('button', { name: 'Begin Exam' }));
    await flush();
    expect(screen.getByRole('button', { name: 'Please wait 7s…' })).toBeDisabled();
    expect(store.getState().notification.message).toBe('');

    await act(async () => vi.advanceTimersByTime(7_000));
    begin.mockResolvedValueOnce({
      sessionId: 'sess1',
      timeAllowedSecs: 3600,
      extraTimeSecs: 300,
      timeUsedSecs: 0,
      closesInSecs: null,
    });
    fireEvent.click(screen.getByRole('button', { name: 'Begin Exam' }));
    await flush();
    expect(begin.mock.calls[1][0]).toEqual({ sessionId: 'sess1' });
    expect(store.getState().exam.exam).toMatchObject({
      time: 3900,
      initialTime: 3900,
      sessionId: 'sess1',
      timeUsedSecs: 0,
      extraTimeSecs: 300,
    });
    expect(store.getState().exam.result).toEqual([]);
    expect(screen.getByText('Get ready…')).toBeInTheDocument();
    expect(screen.getByText('3')).toBeInTheDocument();
    const oneSecond = () => act(async () => vi.advanceTimersByTime(1_000));
    await oneSecond();
    await oneSecond();
    expect(screen.getByText('1')).toBeInTheDocument();
    expect(document.body.textContent).not.toContain('exam screen');
    await oneSecond();
    await flush();
    expect(screen.getByText('exam screen')).toBeInTheDocument();
  });

  describe('resuming a session this computer already answered in', () => {
    // This computer's copy: q1 answered and q4 cleared since its last confirmed save; q2 was
    // answered and saved here, then changed on another computer ('z' on the server).
    const local = [
      [
        [
          { subjectId: 'p1', sectionId: 'p1-a', id: 'q1', answer: 'x' },
          { subjectId: 'p1', sectionId: 'p1-a', id: 'q2', answer: 'y' },
          { subjectId: 'p1', sectionId: 'p1-a', id: 'q3', answer: null },
        ],
      ],
      [[{ subjectId: 'p2', sectionId: 'p2-a', id: 'q4', answer: '' }]],
    ];
    const reply = { ...SESSION, status: 'ACTIVE', timeUsedSecs: 120, briefingWaitRemainingSecs: 0 };
    reply.responses = [...SESSION.responses, { id: 'q2', answer: 'z' }];
    const server = { q1: null, q2: 'z', q3: null, q4: 'y' };
    const merged = { q1: 'x', q2: 'z', q3: null, q4: '' };
    const mark = (sessionId: string, timeUsedSecs: number, changed: string[]) => ({ sessionId, timeUsedSecs, changed });

    // q1 and q4 changed here and never confirmed: they stand while this computer's last change
    // was counted no earlier than the server's copy; a later save from another computer wins.
    it.each([
      ['unsaved here, counted later than the server copy', mark('sess1', 130, ['q1', 'q4']), merged],
      ['unsaved here, counted as late as the server copy', mark('sess1', 120, ['q1', 'q4']), merged],
      ['answered since on another computer', mark('sess1', 100, ['q1', 'q4']), server],
      ['all saved here', mark('sess1', 130, []), server],
      ['of another session', mark('sess0', 900, ['q1', 'q4']), server],
    ])('with answers %s, keeps the newer copy', async (_label, stored, expected) => {
      start.mockResolvedValueOnce(reply);
      download.mockResolvedValueOnce(CONTENT);
      const { store } = renderBriefing(EXAM, { responses: local, responsesMark: stored });
      await flush();
      await flush();
      const { responses, isDirty, responsesMark } = store.getState().exam;
      expect(Object.fromEntries(responses.flat(2).map((r) => [r.id, r.answer]))).toEqual(expected);
      // What came from this computer stays unsaved, so the exam screen sends it at once; the
      // mark says so in storage too, for another crash before that.
      const changed = expected === merged ? ['q1', 'q4'] : [];
      expect(isDirty).toBe(changed.length > 0);
      // Each with the server's answer as this copy gave it, for the next resume to decide by.
      const base = changed.length > 0 ? { base: { q1: null, q4: 'y' } } : {};
      expect(responsesMark).toEqual({ sessionId: 'sess1', timeUsedSecs: 120, changed, ...base });
      expect(JSON.parse(localStorage.getItem('responsesMark')!)).toEqual(responsesMark);
    });
  });

  it('stores nothing of the new session when storage refuses the set-up, and says so plainly', async () => {
    // The previous paper's records, as another paper was chosen on the dashboard.
    const previous = [[[{ subjectId: 'old', sectionId: 'old-a', id: 'old1', answer: 'kept' }]]];
    localStorage.setItem('questions', JSON.stringify([paper('old', ['old1'])]));
    localStorage.setItem('responses', JSON.stringify(previous));
    start.mockResolvedValueOnce(SESSION);
    download.mockResolvedValueOnce(CONTENT);
    const { store } = renderBriefing(EXAM, { questions: [paper('old', ['old1'])], responses: previous });
    const filler = fillStorage();
    try {
      await flush();
      await flush();
    } finally {
      freeStorage(filler);
    }
    expect(screen.getByText('dashboard')).toBeInTheDocument();
    expect(store.getState().notification).toMatchObject({ result: 'error', message: SETUP_NOT_STORED_MESSAGE });
    const { exam, questions, responses } = store.getState().exam;
    expect(exam).toEqual(EXAM);
    expect(questions.map((q) => q.id)).toEqual(['old']);
    expect(responses).toEqual(previous);
    expect(localStorage.getItem('exam')).toBeNull();
    expect(JSON.parse(localStorage.getItem('responses')!)).toEqual(previous);
  });

  it("shows a begin failure's own message and stays", async () => {
    const { store } = renderBriefing({ ...EXAM, sessionId: 'sess1' }, { questions: CONTENT });
    await flush();
    fireEvent.click(screen.getByRole('checkbox'));
    begin.mockRejectedValueOnce(permanent('This session has already been submitted.', 'CONFLICT'));
    fireEvent.click(screen.getByRole('button', { name: 'Begin Exam' }));
    await flush();
    expect(screen.getByRole('button', { name: 'Begin Exam' })).toBeEnabled();
    expect(store.getState().notification).toMatchObject({
      result: 'error',
      message: 'This session has already been submitted.',
    });
    expect(document.body.textContent).not.toContain('exam screen');
  });

  it('sends nothing for a paper type without registered subjects', async () => {
    const { store } = renderBriefing({ ...EXAM, questionIds: [] });
    await flush();
    expect(screen.getByText('dashboard')).toBeInTheDocument();
    expect(store.getState().notification).toMatchObject({
      result: 'error',
      message:
        'You are not currently registered for any subjects under this paper type. Please contact your school administrator.',
    });
    expect(start).not.toHaveBeenCalled();
  });

  it('returns to the dashboard when the paper download comes back empty, leaving the store as it was', async () => {
    start.mockResolvedValueOnce(SESSION);
    download.mockResolvedValueOnce([]);
    const { store } = renderBriefing(EXAM);
    await flush();
    await flush();
    expect(screen.getByText('dashboard')).toBeInTheDocument();
    expect(store.getState().exam.exam).toEqual(EXAM);
    expect(store.getState().notification.result).toBe('error');
  });

  it('drops late replies once the student has left', async () => {
    const started = deferred<any>();
    start.mockReturnValueOnce(started.promise);
    download.mockResolvedValueOnce(CONTENT);
    const { store } = renderBriefing(EXAM);
    await flush();
    const before = store.getState();
    fireEvent.click(screen.getByText('leave'));
    expect(screen.getByText('sign in')).toBeInTheDocument();
    started.resolve(SESSION);
    await flush();
    await flush();
    expect(download).not.toHaveBeenCalled();
    expect(store.getState()).toEqual(before);
    expect(screen.getByText('sign in')).toBeInTheDocument();
  });
});
