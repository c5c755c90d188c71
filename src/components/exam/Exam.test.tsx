import { act, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setExam, setPaused } from '../../store/ExamStore';
import { resetStatus, setStatus } from '../../store/PortalStore';
import { ANSWER_NOT_STORED } from '../../store/answerNotStored';
import { makeStore } from '../../store/Store';
import { paper } from '../../test/fixtures';
import { fillStorage, freeStorage } from '../../test/fillStorage';
import { HANDED_IN_NOT_STORED } from './logic/handInTexts';
import { fakeApi, mountExam, permanent, storeExam, transient, wait } from '../../test/examTestKit';

/** Clicks the index-th radio button on screen (two options per question in these papers). */
const choose = (_option: string, index: number) => fireEvent.click(screen.getAllByRole('radio')[index]);
const ownCard = (container: HTMLElement) => within(container.querySelector('.message-card') as HTMLElement);
const sidebarSubmit = () => document.querySelector('.exam-sidebar-submit') as HTMLButtonElement;
const answerAll = (store: any) => {
  const { questions } = store.getState().exam;
  questions.forEach((p: any, s: number) =>
    p.sections.forEach((sec: any, c: number) =>
      sec.questions.forEach((_q: any, i: number) =>
        act(() =>
          store.dispatch({ type: 'exam/setResponse', payload: { subject: s, section: c, question: i, response: 'B' } }),
        ),
      ),
    ),
  );
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('answering and moving', () => {
  it('records the option text exactly, clears to the empty text, and marks the grid', () => {
    storeExam(paper([[0, 2]]));
    const { api } = fakeApi();
    const { store } = mountExam(api);
    expect(screen.getByText('Question 1')).toBeInTheDocument();
    choose('A', 0);
    expect(store.getState().exam.responses[0][1][0].answer).toBe('<p>A</p>');
    expect(store.getState().exam.isDirty).toBe(true);
    const gridButton = screen.getByRole('button', { name: /section 2 question 1, answered/i });
    expect(gridButton).toHaveClass('question-grid-button-answered');
    fireEvent.click(screen.getByRole('button', { name: 'Clear answer' }));
    expect(store.getState().exam.responses[0][1][0].answer).toBe('');
    expect(screen.getByRole('button', { name: /section 2 question 1$/i })).not.toHaveClass(
      'question-grid-button-answered',
    );
  });

  it('moves with the arrow keys, but not while an option has the focus', () => {
    storeExam(paper([[3]]));
    mountExam(fakeApi().api);
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(screen.getByText('Question 2')).toBeInTheDocument();
    const radio = screen.getAllByRole('radio')[0];
    radio.focus();
    fireEvent.keyDown(radio, { key: 'ArrowRight' });
    expect(screen.getByText('Question 2')).toBeInTheDocument();
    (document.activeElement as HTMLElement).blur();
    fireEvent.keyDown(window, { key: 'ArrowLeft' });
    expect(screen.getByText('Question 1')).toBeInTheDocument();
  });

  it('without going back hides Previous and disables earlier tabs and grid buttons', () => {
    storeExam(paper([[2, 1]]), { settings: { behavior: { allowBackNavigation: false } } });
    mountExam(fakeApi().api);
    expect(screen.queryByRole('button', { name: /previous/i })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /next/i }));
    fireEvent.click(screen.getByRole('button', { name: /next/i }));
    expect(screen.getByRole('button', { name: 'Section 1' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Section 2' })).not.toBeDisabled();
    expect(screen.getByRole('button', { name: /^section 1 question 2/i })).toBeDisabled();
    fireEvent.keyDown(window, { key: 'ArrowLeft' });
    expect(screen.getByRole('button', { name: /^section 2 question 1/i })).toHaveAttribute('aria-current', 'true');
  });

  it('the subject tabs lead to the first section of their subject, whose own sections then show', () => {
    storeExam(paper([[2], [1, 1, 1]]));
    mountExam(fakeApi().api);
    const subjects = within(screen.getByRole('navigation', { name: 'Subjects' })).getAllByRole('button');
    const sections = () => within(screen.getByRole('navigation', { name: 'Sections' })).getAllByRole('button');
    expect(subjects).toHaveLength(2);
    expect(sections()).toHaveLength(1);
    fireEvent.click(subjects[1]);
    expect(subjects[1]).toHaveAttribute('aria-current', 'true');
    expect(subjects[0]).not.toHaveAttribute('aria-current');
    expect(sections()).toHaveLength(3);
    expect(sections()[0]).toHaveAttribute('aria-current', 'true');
  });

  it('opens on the first section with questions; an empty section draws no question and goes nowhere', () => {
    storeExam(paper([[0, 1, 0], [1]]));
    mountExam(fakeApi().api);
    expect(screen.getByRole('button', { name: 'Section 2' })).toHaveAttribute('aria-current', 'true');
    fireEvent.click(screen.getByRole('button', { name: 'Section 3' }));
    expect(screen.queryByRole('article')).toBeNull();
    expect(screen.getByText('This section has no questions.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /next/i }));
    fireEvent.click(screen.getByRole('button', { name: /previous/i }));
    expect(screen.getByRole('button', { name: 'Section 3' })).toHaveAttribute('aria-current', 'true');
  });

  it('shows the whole section in whole-section mode; answering a question makes it current', () => {
    storeExam(paper([[3, 1]]), { settings: { behavior: { showOneQuestionAtATime: false } } });
    const { store } = mountExam(fakeApi().api);
    expect(screen.getAllByRole('article')).toHaveLength(3);
    expect(screen.getByRole('button', { name: /next section/i })).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'ArrowRight' }); // not handled in this mode
    expect(screen.getAllByRole('article')).toHaveLength(3);
    fireEvent.click(screen.getAllByRole('radio')[5]); // question 3, option B
    expect(store.getState().exam.responses[0][0][2].answer).toBe('B');
    expect(screen.getByRole('button', { name: /^section 1 question 3/i })).toHaveAttribute('aria-current', 'true');
    fireEvent.click(screen.getByRole('button', { name: /next section/i }));
    expect(screen.getAllByRole('article')).toHaveLength(1);
  });
});

describe('saving', () => {
  it('saves 4 s after the last change, with the payload of the current values', async () => {
    storeExam(paper([[3]]));
    const { api, sent } = fakeApi();
    const { store } = mountExam(api);
    choose('A', 0);
    await wait(2000);
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    choose('B', 1);
    await wait(3900);
    expect(sent.save).toHaveLength(0);
    await wait(100);
    expect(sent.save).toHaveLength(1);
    expect(sent.save[0]).toMatchObject({
      sessionId: 'sess-1',
      questionsAnswered: 2,
      totalQuestions: 3,
      lastTarget: { question: 1 },
    });
    expect(store.getState().exam.isDirty).toBe(false);
    expect(store.getState().exam.lastSyncedAt).not.toBeNull();
    await wait(20000); // the ticker finds nothing unsaved
    expect(sent.save).toHaveLength(1);
  });

  it('retries a failing save after 2, 4 and 8 s and resets the backoff after a success', async () => {
    storeExam(paper([[2]]));
    const { api, sent, outcomes } = fakeApi();
    mountExam(api);
    outcomes.save.push(transient(), transient(), transient());
    choose('A', 0);
    await wait(4000);
    expect(sent.save).toHaveLength(1);
    await wait(2000);
    expect(sent.save).toHaveLength(2);
    await wait(4000);
    expect(sent.save).toHaveLength(3);
    await wait(7999);
    expect(sent.save).toHaveLength(3);
    await wait(1);
    expect(sent.save).toHaveLength(4); // succeeds
    outcomes.save.push(transient());
    choose('B', 1);
    await wait(4000);
    await wait(2000);
    expect(sent.save).toHaveLength(6);
  });

  it('keeps an answer recorded while a save was on its way marked unsaved', async () => {
    storeExam(paper([[2]]));
    const { api, sent, outcomes } = fakeApi();
    const { store } = mountExam(api);
    let release!: (v: unknown) => void;
    outcomes.save.push(new Promise((r) => (release = r)));
    choose('A', 0);
    await wait(4000);
    expect(sent.save).toHaveLength(1);
    choose('B', 1);
    await act(async () => release({ id: 'x' }));
    expect(store.getState().exam.isDirty).toBe(true);
    await wait(4000);
    expect(sent.save).toHaveLength(2);
    expect(sent.save[1].responses[0].answer).toBe('B');
  });

  it('sends one save at a time: saves asked for meanwhile wait, then one carries the newest answers', async () => {
    storeExam(paper([[1]]));
    const { api, sent, outcomes } = fakeApi();
    const { store } = mountExam(api);
    let release!: (v: unknown) => void;
    outcomes.save.push(new Promise((r) => (release = r)));
    choose('A', 0);
    await wait(4000);
    expect(sent.save).toHaveLength(1);
    choose('B', 1);
    choose('A', 0);
    choose('B', 1);
    await wait(25000); // the debounce and the periodic tick both ask to save meanwhile
    expect(sent.save).toHaveLength(1);
    await act(async () => release({ id: 'x' }));
    await wait(0);
    expect(sent.save).toHaveLength(2);
    expect(sent.save[0].responses[0].answer).toBe('<p>A</p>');
    expect(sent.save[1].responses[0].answer).toBe('B');
    expect(store.getState().exam.isDirty).toBe(false);
    await wait(25000);
    expect(sent.save).toHaveLength(2);
  });

  it('a question the paper no longer has: the others count as saved, the student is told once, never to reload', async () => {
    storeExam(paper([[2]]));
    const { api, sent, outcomes } = fakeApi();
    const { store } = mountExam(api);
    const unknown = () =>
      permanent('One answer is for a question that is no longer in this paper.', 'BAD_USER_INPUT', {
        reason: 'UNKNOWN_QUESTIONS',
        questionIds: ['q0-0-1'],
      });
    outcomes.save.push(unknown());
    choose('A', 0);
    await wait(4000);
    expect(sent.save).toHaveLength(1);
    expect(store.getState().exam.isDirty).toBe(false);
    const told = store.getState().notification.message;
    expect(told).toMatch(/no longer in this paper/);
    expect(told).not.toMatch(/reload/i);
    await wait(60000);
    expect(sent.save).toHaveLength(1);
  });

  it('saves the unsent answers before a violation is reported, so a hand-in for it grades them', async () => {
    storeExam(paper([[1]]), { settings: { security: { preventCopyPaste: true, maxViolations: 1 } } });
    const { api, sent, outcomes } = fakeApi();
    let release!: (v: unknown) => void;
    outcomes.save.push(new Promise((r) => (release = r)));
    mountExam(api);
    choose('A', 0);
    fireEvent.paste(window);
    await wait(0);
    expect(sent.save).toHaveLength(1);
    expect(sent.violations).toHaveLength(0); // waits for the save on its way
    await act(async () => release({ id: 'x' }));
    await wait(0);
    expect(sent.violations).toHaveLength(1);
    expect(sent.save[0].responses[0].answer).toBe('<p>A</p>');
  });

  it('answers refused as late after the hand-in: the student is told which, by number, and they are not resent', async () => {
    storeExam(paper([[2]]));
    const { api, sent, outcomes } = fakeApi();
    const { store } = mountExam(api);
    outcomes.save.push(
      permanent('This exam has already been handed in.', 'CONFLICT', {
        reason: 'HANDED_IN',
        lateQuestionIds: ['q0-0-1'],
      }),
    );
    fireEvent.click(screen.getAllByRole('radio')[0]);
    await wait(4000);
    expect(sent.save).toHaveLength(1);
    expect(store.getState().notification.message).toBe(
      'The answer to question 2 reached the exam server too late and was not counted. The invigilator can see it.',
    );
    await wait(60000);
    expect(sent.save).toHaveLength(1);
  });

  it('stops retrying once the screen is left', async () => {
    storeExam(paper([[1]]));
    const { api, sent, outcomes } = fakeApi();
    const { unmount } = mountExam(api);
    outcomes.save.push(transient());
    choose('A', 0);
    await wait(4000);
    expect(sent.save).toHaveLength(1);
    unmount();
    await wait(60000);
    expect(sent.save).toHaveLength(1);
  });

  it('shows the server message on a permanent save error and does not retry by itself', async () => {
    storeExam(paper([[1]]));
    const { api, sent, outcomes } = fakeApi();
    const { store } = mountExam(api);
    outcomes.save.push(permanent('Session is closed'));
    choose('A', 0);
    await wait(4000);
    expect(store.getState().notification).toMatchObject({ result: 'error', message: 'Session is closed' });
    await wait(10000);
    expect(sent.save).toHaveLength(1);
    expect(store.getState().exam.isDirty).toBe(true);
  });

  it('sends at once, on entering, answers kept unsaved through a restart', async () => {
    storeExam(paper([[2]]));
    const kept = [
      [
        [
          { subjectId: 'p0', sectionId: 's0-0', id: 'q0-0-0', answer: 'B' },
          { subjectId: 'p0', sectionId: 's0-0', id: 'q0-0-1', answer: null },
        ],
      ],
    ];
    localStorage.setItem('responses', JSON.stringify(kept));
    localStorage.setItem(
      'responsesMark',
      JSON.stringify({ sessionId: 'sess-1', timeUsedSecs: 40, changed: ['q0-0-0'] }),
    );
    const { api, sent } = fakeApi();
    const { store } = mountExam(api);
    await wait(0);
    expect(sent.save).toHaveLength(1);
    expect(sent.save[0].responses[0]).toMatchObject({ id: 'q0-0-0', answer: 'B' });
    expect(store.getState().exam.isDirty).toBe(false);
    expect(JSON.parse(localStorage.getItem('responsesMark')!).changed).toEqual([]);
  });

  it('pauses at once when a save is refused for a pause it never heard of, and catches up a lost resume', async () => {
    storeExam(paper([[1]]), { examTypeId: 'type-1' });
    const { api, sent, outcomes } = fakeApi();
    const status = { now: 'PAUSED' };
    vi.mocked(api.resyncSession).mockImplementation(async () => ({ sessionId: 'sess-1', status: status.now }));
    const { store } = mountExam(api);
    outcomes.save.push(permanent('Your exam is paused.', 'FORBIDDEN', { reason: 'SESSION_PAUSED' }));
    choose('A', 0);
    await wait(4000);
    expect(sent.save).toHaveLength(1);
    // Covered and held at once, without an error notice; the answer waits, unsaved.
    expect(store.getState().exam.paused).toBe(true);
    expect(store.getState().notification.message).toBe('');
    expect(store.getState().exam.isDirty).toBe(true);
    await wait(30000); // still paused by the server: nothing is sent, the page keeps asking
    expect(sent.save).toHaveLength(1);
    const asked = vi.mocked(api.resyncSession).mock.calls.length;
    expect(asked).toBeGreaterThanOrEqual(3);
    // The invigilator resumed, but the live channel never said so: the next question finds it.
    status.now = 'ACTIVE';
    await wait(10000);
    expect(store.getState().exam.paused).toBe(false);
    expect(sent.save).toHaveLength(2);
    expect(sent.save[1].responses[0]).toMatchObject({ id: 'q0-0-0', answer: '<p>A</p>' });
    expect(store.getState().exam.isDirty).toBe(false);
  });

  it.each([
    ['hands the paper in', {}, 1],
    ['waits behind the overlay', { settings: { timing: { autoSubmitOnEnd: false } } }, 0],
  ])(
    "ends the time when the server's clock says it is up, and %s; no save is sent again",
    async (_l, exam, submits) => {
      storeExam(paper([[2]]), exam, 200);
      const { api, sent, outcomes } = fakeApi();
      const { store } = mountExam(api);
      outcomes.save.push(permanent('Your time for this exam is up.', 'FORBIDDEN', { reason: 'TIME_UP' }));
      choose('A', 0);
      await wait(4000);
      expect(store.getState().exam.time).toBe(0);
      expect(sent.submit).toHaveLength(submits);
      expect(sent.save).toHaveLength(1);
      if (!submits) {
        expect(screen.getByRole('timer')).toHaveTextContent('0:0:00');
        expect(screen.getByRole('alertdialog', { name: "Time's up" })).toBeInTheDocument();
      }
      await wait(60000);
      expect(sent.save).toHaveLength(1);
    },
  );

  it('sends the keep-alive save when hidden with unsaved answers, and nothing in practice', async () => {
    storeExam(paper([[1]]));
    const { api, sent } = fakeApi();
    const { unmount } = mountExam(api);
    const hide = () => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, value: 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    hide();
    expect(sent.keepAlive).toHaveLength(0); // nothing unsaved yet
    choose('A', 0);
    hide();
    expect(sent.keepAlive).toHaveLength(1);
    expect(sent.keepAlive[0]).toMatchObject({ sessionId: 'sess-1', questionsAnswered: 1 });
    unmount();

    storeExam(paper([[1]]), { sessionId: undefined, practiceMode: true });
    const practice = fakeApi();
    mountExam(practice.api);
    choose('A', 0);
    hide();
    await wait(25000);
    expect(practice.sent.keepAlive).toHaveLength(0);
    expect(practice.sent.save).toHaveLength(0);
    Object.defineProperty(document, 'visibilityState', { configurable: true, value: 'visible' });
  });
});

describe("an answer's storage write", () => {
  // What a store started now (a reload) finds.
  const storedAnswer = () => makeStore().getState().exam.responses[0][0][0].answer;

  it('is made before the screen is left', () => {
    storeExam(paper([[1]]));
    const { unmount } = mountExam(fakeApi().api);
    choose('A', 0);
    unmount();
    expect(storedAnswer()).toBe('<p>A</p>');
  });

  it('refused by storage: the answer is undone before any save carries it, and the student is told', async () => {
    storeExam(paper([[1]]));
    const { api, sent } = fakeApi();
    const { store } = mountExam(api);
    const write = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
      if (key === 'responses' || key === 'recentAnswers') throw new DOMException('full', 'QuotaExceededError');
      write.call(this, key, value);
    });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    choose('A', 0);
    await wait(4000);
    expect(store.getState().exam.responses[0][0][0].answer).toBeNull();
    expect(storedAnswer()).toBeNull();
    expect(store.getState().notification).toMatchObject({ result: 'error', message: ANSWER_NOT_STORED });
    // Never taken, so nothing is unsaved and no save carries it.
    expect(store.getState().exam.isDirty).toBe(false);
    expect(sent.save.every((payload: any) => payload.questionsAnswered === 0)).toBe(true);
    expect(screen.getAllByRole('radio')[0]).not.toBeChecked();
    // Once storage takes answers again, the next one is stored and saved.
    vi.mocked(Storage.prototype.setItem).mockRestore();
    choose('A', 0);
    await wait(4000);
    expect(storedAnswer()).toBe('<p>A</p>');
    expect(sent.save.at(-1)).toMatchObject({ questionsAnswered: 1 });
  });
});

describe('handing in', () => {
  it('warns about one unanswered question, then hands in from the card without the time question', async () => {
    storeExam(paper([[2]]), {}, 3000);
    const { api, sent } = fakeApi();
    const { store, container } = mountExam(api);
    choose('A', 0);
    fireEvent.click(sidebarSubmit());
    expect(store.getState().status).toMatchObject({
      notify: true,
      type: 'warning',
      message: 'You still have 1 unanswered question. Submit anyway?',
    });
    expect(sent.submit).toHaveLength(0);
    fireEvent.click(ownCard(container).getByRole('button', { name: 'Submit' }));
    expect(sent.save).toHaveLength(1); // saved right before handing in
    await wait(0);
    expect(sent.submit).toHaveLength(1);
    expect(sent.submit[0]).toMatchObject({ student: 'stu-1', sessionId: 'sess-1', timeTaken: 0 });
    expect(store.getState().exam.result).toMatchObject({ grades: [{ id: 'g' }] });
    expect(screen.getByText('result screen')).toBeInTheDocument();
  });

  it.each([
    [601, 'warning'],
    [600, 'sent'],
  ])('with everything answered and %i s stored: %s', async (time, outcome) => {
    storeExam(paper([[1]]), {}, time);
    const { api, sent } = fakeApi();
    const { store } = mountExam(api);
    answerAll(store);
    fireEvent.click(sidebarSubmit());
    await wait(0);
    if (outcome === 'warning') {
      expect(store.getState().status.message).toBe(
        'You still have time left. Would you like to revise before submitting?',
      );
      expect(sent.submit).toHaveLength(0);
    } else {
      expect(sent.submit).toHaveLength(1);
    }
  });

  it('ignores a second press while the hand-in is on its way and makes the paper inert', async () => {
    storeExam(paper([[1]]), {}, 100);
    const { api, sent, outcomes } = fakeApi();
    const { store, container } = mountExam(api);
    answerAll(store);
    outcomes.submit.push(new Promise(() => undefined));
    fireEvent.click(sidebarSubmit());
    fireEvent.click(sidebarSubmit());
    await wait(0);
    expect(sent.submit).toHaveLength(1);
    expect(store.getState().notification).toMatchObject({ result: 'loading', message: 'Submitting your response…' });
    expect(container.querySelector('.exam')).toHaveAttribute('inert');
    expect(sidebarSubmit()).toBeDisabled();
  });

  it('retries after 10, 30 and 60 s, then asks for a manual try; the card resends at once', async () => {
    storeExam(paper([[1]]), {}, 600);
    const { api, sent, outcomes } = fakeApi();
    const { store, container } = mountExam(api);
    answerAll(store);
    outcomes.submit.push(transient(), transient(), transient(), transient(), transient());
    fireEvent.click(sidebarSubmit());
    await wait(0);
    expect(store.getState().status.message).toBe('Retrying submission in 10 seconds…');
    await wait(9000);
    expect(store.getState().status.message).toBe('Retrying submission in 1 seconds…');
    expect(sent.submit).toHaveLength(1);
    await wait(1000);
    expect(sent.submit).toHaveLength(2);
    expect(store.getState().status.message).toBe('Retrying submission in 30 seconds…');
    await wait(30000);
    expect(sent.submit).toHaveLength(3);
    await wait(60000);
    expect(sent.submit).toHaveLength(4);
    expect(store.getState().status.message).toBe('Please check your internet connection and try submitting manually.');
    expect(store.getState().notification.result).toBe('');
    await wait(120000);
    expect(sent.submit).toHaveLength(4);
    fireEvent.click(ownCard(container).getByRole('button', { name: /retry/i }));
    await wait(0);
    expect(sent.submit).toHaveLength(5);
    expect(store.getState().status.message).toBe('Please check your internet connection and try submitting manually.');
  });

  it('sends nothing more once the screen is left during a retry countdown', async () => {
    storeExam(paper([[1]]), {}, 100);
    const { api, sent, outcomes } = fakeApi();
    const { store, unmount } = mountExam(api);
    answerAll(store);
    outcomes.submit.push(transient());
    fireEvent.click(sidebarSubmit());
    await wait(0);
    unmount();
    await wait(15000);
    expect(sent.submit).toHaveLength(1);
  });

  it('never sends a second hand-in when a countdown was overtaken by another one', async () => {
    storeExam(paper([[1]]), {}, 100);
    const { api, sent, outcomes } = fakeApi();
    const { store } = mountExam(api);
    answerAll(store);
    outcomes.submit.push(transient(), new Promise(() => undefined));
    fireEvent.click(sidebarSubmit());
    await wait(3000); // countdown running
    act(() => store.dispatch(setExam({ ...store.getState().exam.exam, time: 0 }))); // time runs out meanwhile
    await wait(0);
    expect(sent.submit).toHaveLength(2);
    await wait(20000);
    expect(sent.submit).toHaveLength(2);
  });

  it('shows the server message of a permanent refusal, with no countdown', async () => {
    storeExam(paper([[1]]), {}, 100);
    const { api, sent, outcomes } = fakeApi();
    const { store } = mountExam(api);
    answerAll(store);
    outcomes.submit.push(permanent('This session has already been submitted', 'CONFLICT'));
    fireEvent.click(sidebarSubmit());
    await wait(0);
    expect(store.getState().status).toMatchObject({
      type: 'error',
      message: 'This session has already been submitted',
    });
    await wait(70000);
    expect(sent.submit).toHaveLength(1);
  });

  it('scores a generated practice paper on the server and opens the practice result', async () => {
    storeExam(
      paper([[1]]),
      { sessionId: undefined, practiceMode: true, practiceKind: 'generated', subjectId: 'sub0', initialTime: 100 },
      40,
    );
    const { api, sent } = fakeApi();
    const { store } = mountExam(api);
    answerAll(store);
    fireEvent.click(sidebarSubmit());
    await wait(0);
    expect(sent.score).toEqual([
      { responses: [expect.objectContaining({ answer: 'B' })], subjectId: 'sub0', timeTaken: 60 },
    ]);
    expect(sent.save).toHaveLength(0);
    expect(screen.getByText('practice result screen')).toBeInTheDocument();
  });

  it('scores the tutorial on this machine with no server request', async () => {
    storeExam(paper([[2]]), { sessionId: undefined, practiceMode: true }, 300);
    const { api, sent } = fakeApi();
    const scorer = vi.fn((responses: any) => ({
      grades: [{ id: 'practice-result', answered: responses[0][0].filter((r: any) => r.answer).length }],
    }));
    const { store } = mountExam(api, scorer);
    answerAll(store);
    fireEvent.click(sidebarSubmit());
    await wait(0);
    expect(store.getState().exam.result).toEqual({ grades: [{ id: 'practice-result', answered: 2 }] });
    expect(screen.getByText('practice result screen')).toBeInTheDocument();
    expect([sent.save, sent.submit, sent.score]).toEqual([[], [], []]);
  });

  it('keeps the tutorial answers and says so while no local scorer is available', async () => {
    storeExam(paper([[1]]), { sessionId: undefined, practiceMode: true }, 300);
    const { store } = mountExam(fakeApi().api, null);
    answerAll(store);
    fireEvent.click(sidebarSubmit());
    await wait(0);
    expect(store.getState().status).toMatchObject({ type: 'error', message: 'Could not score your practice exam.' });
    expect(store.getState().exam.responses[0][0][0].answer).toBe('B');
  });
});

describe('time running out', () => {
  it('hands in at once when the time is up and automatic hand-in is on', async () => {
    storeExam(paper([[1]]), {}, 0);
    const { api, sent } = fakeApi();
    mountExam(api);
    await wait(0);
    expect(sent.submit).toHaveLength(1);
    expect(screen.queryByRole('alertdialog', { name: /time's up/i })).toBeNull();
  });

  it('a hand-in taken by the server but whose result this computer cannot store is reported as handed in', async () => {
    storeExam(paper([[1]]), {}, 0);
    const { api, sent, outcomes } = fakeApi();
    let release!: (v: unknown) => void;
    outcomes.submit.push(new Promise((r) => (release = r)));
    const { store } = mountExam(api);
    await wait(0);
    expect(sent.submit).toHaveLength(1);
    const filler = fillStorage();
    try {
      await act(async () => release({ grades: [{ id: 'g', percentage: 50 }], review: [], timeTaken: 300 }));
      await wait(0);
    } finally {
      freeStorage(filler);
    }
    expect(store.getState().notification).toMatchObject({ result: 'success', message: HANDED_IN_NOT_STORED });
    expect(screen.getByText('dashboard')).toBeInTheDocument();
    expect(store.getState().status.notify).toBe(false);
    await wait(120_000); // no retry, and never the connection message
    expect(sent.submit).toHaveLength(1);
    expect(store.getState().notification.message).toBe(HANDED_IN_NOT_STORED);
  });

  it('without automatic hand-in saves, waits behind the overlay, and takes added time', async () => {
    storeExam(paper([[1]]), { settings: { timing: { autoSubmitOnEnd: false } } }, 2);
    const { api, sent } = fakeApi();
    const { store } = mountExam(api);
    choose('A', 0);
    await wait(2000);
    expect(sent.save).toHaveLength(1);
    expect(sent.submit).toHaveLength(0);
    expect(store.getState().notification.message).toBe(
      "Time's up. Your answers are saved. Press Submit to hand them in.",
    );
    expect(screen.getByRole('alertdialog', { name: "Time's up" })).toBeInTheDocument();
    // the invigilator adds two minutes
    act(() => store.dispatch(setExam({ ...store.getState().exam.exam, time: 120, initialTime: 122 })));
    expect(screen.queryByRole('alertdialog', { name: "Time's up" })).toBeNull();
    expect(screen.getByRole('timer')).toHaveTextContent('0:2:00');
    await wait(120000);
    expect(screen.getByRole('alertdialog', { name: "Time's up" })).toBeInTheDocument();
    fireEvent.click(
      within(screen.getByRole('alertdialog', { name: "Time's up" })).getByRole('button', { name: 'Submit' }),
    );
    await wait(0);
    expect(sent.submit).toHaveLength(1);
  });

  it.each([
    ['taken', [] as Error[], /^Your answers have been saved\./, "Time's up. Your answers are saved."],
    ['failing on the network', [transient(), transient()], /^Some of your answers have not reached/, "Time's up. Some"],
    [
      'refused for the time',
      [permanent('Your time for this exam is up.', 'FORBIDDEN', { reason: 'TIME_UP' })],
      /^The exam server did not take your last answers/,
      'Your time for this exam is up.',
    ],
  ])("the time's-up cover says what the save %s left saved", async (_label, failures, cover, notice) => {
    storeExam(paper([[1]]), { settings: { timing: { autoSubmitOnEnd: false } } }, 2);
    const { api, outcomes } = fakeApi();
    outcomes.save.push(...failures);
    const { store } = mountExam(api);
    choose('A', 0);
    await wait(2000);
    const card = screen.getByRole('alertdialog', { name: "Time's up" });
    expect(within(card).getByText(cover)).toBeInTheDocument();
    expect(store.getState().notification.message.startsWith(notice)).toBe(true);
    if (failures.length === 2) {
      // It keeps trying; once the server has them, the cover says so.
      await wait(2000);
      await wait(4000);
      expect(within(card).getByText(/^Your answers have been saved\./)).toBeInTheDocument();
    }
  });

  it('holds the count while paused', async () => {
    storeExam(paper([[1]]), {}, 50);
    const { store } = mountExam(fakeApi().api);
    act(() => store.dispatch(setPaused(true)));
    await wait(5000);
    expect(screen.getByRole('timer')).toHaveTextContent('0:0:50');
  });
});

describe('behind a cover', () => {
  const overlay = () => screen.getByRole('alertdialog', { name: "Time's up" });
  it.each([
    [
      'the pause overlay',
      {},
      (store: any) => store.dispatch(setPaused(true)),
      () => document.querySelector('.exam-covers .pause-overlay-card'),
      (store: any) => store.dispatch(setPaused(false)),
    ],
    [
      'the status dialog',
      {},
      (store: any) => store.dispatch(setStatus({ message: 'Submit anyway?', type: 'warning' })),
      () =>
        within(document.querySelector('.exam-covers .message-card') as HTMLElement).getByRole('button', {
          name: 'Submit',
        }),
      (store: any) => store.dispatch(resetStatus()),
    ],
    [
      "the time's-up overlay",
      { settings: { timing: { autoSubmitOnEnd: false } } },
      (store: any) => store.dispatch(setExam({ ...store.getState().exam.exam, time: 0 })),
      () => within(overlay()).getByRole('button', { name: 'Submit' }),
      (store: any) => store.dispatch(setExam({ ...store.getState().exam.exam, time: 120 })),
    ],
  ])(
    '%s: the paper is inert, changes nothing and keeps the focus until it lifts',
    async (_label, exam, raise, focused, lift) => {
      storeExam(paper([[2]]), exam, 300);
      const { api, sent } = fakeApi();
      const { store, container } = mountExam(api);
      const first = screen.getAllByRole('radio')[0];
      first.focus();
      act(() => raise(store));
      await wait(0);
      expect(container.querySelector('.exam')).toHaveAttribute('inert');
      expect(document.activeElement).toBe(focused());
      // What still reaches the paper (a late event, a key on the window) changes nothing.
      fireEvent.click(screen.getAllByRole('radio')[1]);
      fireEvent.keyDown(window, { key: 'ArrowRight' });
      expect(store.getState().exam.responses[0][0].map((r: any) => r.answer)).toEqual([null, null]);
      expect(store.getState().exam.isDirty).toBe(false);
      expect(screen.getByText('Question 1')).toBeInTheDocument();
      await wait(25000);
      expect(sent.save).toHaveLength(0);

      act(() => lift(store));
      await wait(0);
      expect(container.querySelector('.exam')).not.toHaveAttribute('inert');
      expect(document.activeElement).toBe(first);
    },
  );

  it('makes everything outside the cover inert, and only what it made so', async () => {
    storeExam(paper([[1]]));
    const { store, container } = mountExam(fakeApi().api);
    const aside = document.createElement('div'); // as a dialog drawn into the body
    const alreadyInert = document.createElement('div');
    alreadyInert.setAttribute('inert', '');
    document.body.append(aside, alreadyInert);
    act(() => store.dispatch(setStatus({ message: 'Submit anyway?', type: 'warning' })));
    await wait(0);
    expect(aside).toHaveAttribute('inert');
    expect(container.querySelector('.exam-covers .message-card')!.closest('[inert]')).toBeNull();
    act(() => store.dispatch(resetStatus()));
    await wait(0);
    expect(aside).not.toHaveAttribute('inert');
    expect(alreadyInert).toHaveAttribute('inert');
    aside.remove();
    alreadyInert.remove();
  });

  it('keeps the paper shut after the time, while an automatic hand-in is retried', async () => {
    storeExam(paper([[2]]), {}, 1);
    const { api, sent, outcomes } = fakeApi();
    outcomes.submit.push(transient(), transient());
    const { store, container } = mountExam(api);
    choose('A', 0);
    await wait(1000); // time up: saved and handed in, which fails
    expect(sent.submit).toHaveLength(1);
    expect(store.getState().exam.time).toBe(0);
    // Between the attempts the paper stays inert and refuses every change.
    for (const step of [0, 5000, 9000]) {
      await wait(step);
      expect(container.querySelector('.exam')).toHaveAttribute('inert');
      fireEvent.click(screen.getAllByRole('radio')[1]);
    }
    act(() => store.dispatch(resetStatus())); // even with no dialog in front
    fireEvent.click(screen.getAllByRole('radio')[1]);
    expect(store.getState().exam.responses[0][0].map((r: any) => r.answer)).toEqual(['<p>A</p>', null]);
    await wait(1000);
    expect(sent.submit).toHaveLength(2);
    expect(sent.submit.every((input) => input.responses[0].answers[0][1].answer === null)).toBe(true);
  });
});

describe('a paper closed by the server', () => {
  // Learnt from the catch-up while paused, the way a snapshot of the live channel is applied.
  it.each([
    ['the invigilator handed it in', 'SUBMITTED', 'invigilator', 'Your exam has been submitted by the invigilator.'],
    ['the invigilator flagged it', 'FLAGGED', 'invigilator', 'Your exam has been flagged by the invigilator.'],
    ['the closing sweep handed it in', 'SUBMITTED', 'closing', 'Your exam has been handed in.'],
  ])('%s: the student reads who did it while the page hands in, and after', async (_label, status, by, told) => {
    storeExam(paper([[1]]), { examTypeId: 'type-1' });
    const { api, sent, outcomes } = fakeApi();
    vi.mocked(api.resyncSession).mockImplementation(async () => ({ sessionId: 'sess-1', status, handedInBy: by }));
    let release!: (v: unknown) => void;
    outcomes.submit.push(new Promise((r) => (release = r)));
    const { store } = mountExam(api);
    act(() => void store.dispatch(setPaused(true)));
    await wait(1000);
    expect(sent.submit).toHaveLength(1);
    expect(store.getState().notification).toMatchObject({
      result: 'loading',
      message: `${told} Submitting your response…`,
    });
    await act(async () => release({ grades: [{ id: 'g' }], review: [], timeTaken: 1 }));
    await wait(0);
    expect(screen.getByText('result screen')).toBeInTheDocument();
    expect(store.getState().notification).toMatchObject({ result: 'error', message: told });
  });
});

describe('flagging a question', () => {
  it('sends the trimmed comment with the session, and never a blank one', async () => {
    storeExam(paper([[2]]));
    const { api, sent } = fakeApi();
    const { store } = mountExam(api);
    fireEvent.click(screen.getByRole('button', { name: /flag this question/i }));
    const field = screen.getByPlaceholderText(/what's wrong with this question/i);
    expect(field).toHaveFocus();
    fireEvent.change(field, { target: { value: '   ' } });
    expect(screen.getByRole('button', { name: 'Submit flag' })).toBeDisabled();
    fireEvent.change(field, { target: { value: '  no correct option ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Submit flag' }));
    await wait(0);
    expect(sent.flag).toEqual([
      { subQuestionId: 'q0-0-0', comment: 'no correct option', context: 'EXAM', sessionId: 'sess-1' },
    ]);
    expect(store.getState().notification.message).toBe(
      'Thanks — this question has been flagged for your teacher to review.',
    );
    expect(screen.queryByPlaceholderText(/what's wrong/i)).toBeNull();
  });

  it('closes the panel and drops the comment when moving to another question', () => {
    storeExam(paper([[2]]));
    mountExam(fakeApi().api);
    fireEvent.click(screen.getByRole('button', { name: /flag this question/i }));
    fireEvent.change(screen.getByPlaceholderText(/what's wrong/i), { target: { value: 'typo' } });
    fireEvent.click(screen.getByRole('button', { name: /next/i }));
    expect(screen.queryByPlaceholderText(/what's wrong/i)).toBeNull();
  });
});
