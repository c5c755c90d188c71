import { afterNextPaint } from '../helpers/afterNextPaint';
import { makeStore } from './Store';
import { resetExam, setExam, setResponse, setResponses, setTimeLeft } from './ExamStore';
import { ANSWER_NOT_STORED } from './answerNotStored';
import { responsesText } from './responsesText';
import { STORAGE_KEYS } from './storageKeys';
import type { ResponseEntry, ResponseList } from './types';
import { fillStorage, freeStorage } from '../test/fillStorage';

const entry = (id: string, answer: string | null = null): ResponseEntry => ({
  subjectId: 'sub',
  sectionId: 'sec',
  id,
  answer,
});

/** A paper of `subjects` subjects, each of `sections` sections of `size` questions. */
function paperOf(subjects: number, sections: number, size: number): ResponseList {
  return Array.from({ length: subjects }, (_, s) =>
    Array.from({ length: sections }, (_, k) => Array.from({ length: size }, (_, q) => entry(`s${s}-k${k}-q${q}`))),
  );
}

const storedText = () => localStorage.getItem(STORAGE_KEYS.responses);
const recentText = () => localStorage.getItem(STORAGE_KEYS.recentAnswers);
/** The answers a store started now (a reload) finds, in paper order. */
const reloaded = () =>
  makeStore()
    .getState()
    .exam.responses.flat(2)
    .map((e) => e.answer);
/** Resolves once the frame after the last answer is drawn and the whole list written after it. */
const wholeListWritten = () => new Promise<void>((resolve) => afterNextPaint(() => resolve()));

/** Refuses the `n`th storage write from now (1: the list, 2: its mark) as full storage does. */
function refuseWrite(n: number) {
  const write = Storage.prototype.setItem;
  let count = 0;
  return vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
    count += 1;
    if (count === n) throw new DOMException('full', 'QuotaExceededError');
    write.call(this, key, value);
  });
}

describe('an answer is stored by the action that records it', () => {
  it('the answer and its mark are in storage when the dispatch returns, the whole list after the frame', async () => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'Maths', sessionId: 'sess-1', time: 900, initialTime: 1200 }));
    store.dispatch(setResponses(paperOf(2, 1, 2)));
    const written = storedText();
    vi.spyOn(Date, 'now').mockReturnValue(1_765_000_000_000);
    store.dispatch(setResponse({ subject: 1, section: 0, question: 1, response: 'C' }));
    vi.mocked(Date.now).mockRestore();
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.responsesMark)!)).toEqual({
      sessionId: 'sess-1',
      timeUsedSecs: 300,
      changed: ['s1-k0-q1'],
      base: { 's1-k0-q1': null },
      changedAt: { 's1-k0-q1': 1_765_000_000_000 },
    });
    // Not yet in the whole list, but a store started now (a reload, a crash) shows the answer.
    expect(storedText()).toBe(written);
    expect(reloaded()).toEqual([null, null, null, 'C']);
    await wholeListWritten();
    expect(storedText()).toBe(JSON.stringify(store.getState().exam.responses));
    expect(recentText()).toBeNull();
    expect(reloaded()).toEqual([null, null, null, 'C']);
    // And it knows when the answer was given.
    expect(makeStore().getState().exam.responsesMark?.changedAt).toEqual({ 's1-k0-q1': 1_765_000_000_000 });
  });

  it.each([
    ['the answer', 1],
    ['its mark', 2],
  ])('refused at %s: the answer is not taken, storage is unchanged and the student is told', (_label, n) => {
    const store = makeStore();
    store.dispatch(setExam({ name: 'Maths', sessionId: 'sess-1', time: 900, initialTime: 1200 }));
    store.dispatch(setResponses(paperOf(1, 1, 2)));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'C' }));
    const stored = { list: storedText(), recent: recentText(), mark: localStorage.getItem(STORAGE_KEYS.responsesMark) };
    const before = store.getState().exam;
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);

    const spy = refuseWrite(n);
    try {
      // Not thrown at whoever recorded the answer: the store tells the student itself.
      store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    } finally {
      spy.mockRestore();
    }
    expect({
      list: storedText(),
      recent: recentText(),
      mark: localStorage.getItem(STORAGE_KEYS.responsesMark),
    }).toEqual(stored);
    expect(store.getState().exam).toBe(before);
    expect(store.getState().notification).toEqual({ result: 'error', message: ANSWER_NOT_STORED, notify: true });
    expect(quiet).toHaveBeenCalled();
    // The store goes on: the next answer is kept, beside the one kept before.
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    expect(reloaded()).toEqual(['A', 'C']);
    quiet.mockRestore();
  });

  it('refused by storage that is really full: the answer is undone and the next one fits once room is made', async () => {
    const store = makeStore();
    store.dispatch(setResponses(paperOf(1, 1, 3)));
    const stored = storedText();
    const filler = fillStorage();
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.dispatch(setResponse({ subject: 0, section: 0, question: 2, response: 'x'.repeat(5000) }));
    expect(storedText()).toBe(stored);
    expect(store.getState().exam.responses[0][0][2].answer).toBeNull();
    expect(store.getState().notification.message).toBe(ANSWER_NOT_STORED);
    freeStorage(filler);
    store.dispatch(setResponse({ subject: 0, section: 0, question: 2, response: 'B' }));
    await wholeListWritten();
    expect(JSON.parse(storedText()!)[0][0][2].answer).toBe('B');
    quiet.mockRestore();
  });

  it('an answer at a slot the paper does not have still fails the action for its caller', () => {
    const store = makeStore();
    store.dispatch(setResponses(paperOf(1, 1, 1)));
    expect(() => store.dispatch(setResponse({ subject: 0, section: 3, question: 0, response: 'A' }))).toThrow(
      RangeError,
    );
    expect(store.getState().notification.notify).toBeFalsy();
  });
});

describe("the stored list's text, rebuilt from the parts an answer did not change", () => {
  // A long paper as the seeds make it (sections of 50) and one of a few long sections.
  it.each([
    ['2,000 questions in sections of 50', paperOf(3, 14, 48)],
    ['2,000 questions in three sections', paperOf(3, 1, 667)],
  ])('is JSON.stringify of the list after every answer: %s', async (_label, list) => {
    const store = makeStore();
    store.dispatch(setResponses(list));
    expect(storedText()).toBe(JSON.stringify(list));
    // Answers everywhere, changed again, cleared, and texts JSON must escape.
    const answers = ['A', '<p>"quoted" \\ back</p>', '', 'line\nbreak \u2028 é ☺', 'B'];
    let seed = 7;
    for (let i = 0; i < 60; i += 1) {
      seed = (seed * 48271) % 2147483647;
      const subject = seed % list.length;
      const section = Math.floor(seed / 7) % list[subject].length;
      const question = Math.floor(seed / 97) % list[subject][section].length;
      store.dispatch(setResponse({ subject, section, question, response: answers[i % answers.length] }));
      // Other actions between answers do not disturb the kept texts.
      if (i % 10 === 0) store.dispatch(setTimeLeft(1000 - i));
      // Two answers before a frame now and then: one whole write after it.
      if (i % 7 === 3) continue;
      await wholeListWritten();
      expect(storedText()).toBe(JSON.stringify(store.getState().exam.responses));
    }
  });

  it('a whole new list (a resume, the server copy) is written afresh, not from the old texts', async () => {
    const store = makeStore();
    store.dispatch(setResponses(paperOf(1, 2, 3)));
    store.dispatch(setResponse({ subject: 0, section: 1, question: 0, response: 'A' }));
    const server = paperOf(1, 2, 3);
    server[0][1][0] = entry('s0-k1-q0', 'D');
    store.dispatch(setResponses(server));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'B' }));
    await wholeListWritten();
    const parsed = JSON.parse(storedText()!);
    expect(parsed[0][1][0].answer).toBe('D');
    expect(parsed[0][0][0].answer).toBe('B');
  });

  it.each([
    ['holes and undefined items', [[[entry('a'), undefined, entry('b')], undefined], null]],
    ['an empty list and empty sections', [[], [[]]]],
    ['entries with extra and missing fields', [[[{ id: 'a', answer: 'x', note: { deep: [1, null] } }, { id: 'b' }]]]],
    ['a list that is not an array', { not: 'a list' }],
  ])('is JSON.stringify for %s', (_label, value) => {
    // eslint-disable-next-line no-sparse-arrays
    const sparse = [, [[entry('c')]]];
    for (const list of [value, sparse]) {
      expect(responsesText(list)).toBe(JSON.stringify(list));
      // Asked again (from the kept texts), the same.
      expect(responsesText(list)).toBe(JSON.stringify(list));
    }
  });

  it('a list stored by JSON.stringify is read back and answered into the same text an unkept write gives', async () => {
    const list = paperOf(2, 2, 3);
    list[1][0][2] = entry('s1-k0-q2', '<p>old build</p>');
    localStorage.setItem(STORAGE_KEYS.responses, JSON.stringify(list));
    const store = makeStore();
    expect(store.getState().exam.responses).toEqual(list);
    store.dispatch(setResponse({ subject: 0, section: 1, question: 1, response: 'C' }));
    list[0][1][1] = entry('s0-k1-q1', 'C');
    await wholeListWritten();
    expect(storedText()).toBe(JSON.stringify(list));
  });
});

describe('the recent answers beside the whole list', () => {
  const list = () => paperOf(1, 1, 3);
  it.each([
    ["an earlier build's storage (none)", null, [null, null, null]],
    [
      'answers of a crash before the whole write, one changed twice',
      JSON.stringify([
        [0, 0, 2, entry('s0-k0-q2', 'A')],
        [0, 0, 0, entry('s0-k0-q0', 'B')],
      ]),
      ['B', null, 'A'],
    ],
    ['answers of another paper, left out', JSON.stringify([[0, 0, 1, entry('other-q', 'D')]]), [null, null, null]],
    [
      'a place the list does not have, left out',
      JSON.stringify([[0, 3, 0, entry('s0-k3-q0', 'D')]]),
      [null, null, null],
    ],
    ['damaged text', '[[0, 0, 1, {"id": "s0-k0-q1", "ans', [null, null, null]],
    [
      'damaged items among good ones',
      JSON.stringify([[0, 0], 'x', [-1, 0, 0, {}], [0, 0, 1, entry('s0-k0-q1', 'E')]]),
      [null, 'E', null],
    ],
  ])('read at the start with the list: %s', (_label, recent, answers) => {
    localStorage.setItem(STORAGE_KEYS.responses, JSON.stringify(list()));
    if (recent !== null) localStorage.setItem(STORAGE_KEYS.recentAnswers, recent);
    expect(reloaded()).toEqual(answers);
  });

  it.each([
    ['a whole list put in place', (store: ReturnType<typeof makeStore>) => store.dispatch(setResponses(list()))],
    ['the exam reset', (store: ReturnType<typeof makeStore>) => store.dispatch(resetExam())],
  ])('go with %s, and the write after the frame leaves it as it is', async (_label, replace) => {
    const store = makeStore();
    store.dispatch(setResponses(list()));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'A' }));
    expect(recentText()).not.toBeNull();
    replace(store);
    const after = storedText();
    expect(recentText()).toBeNull();
    await wholeListWritten();
    expect(storedText()).toBe(after);
    expect(recentText()).toBeNull();
  });

  const hide = () => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  };
  it.each([
    ['is closed or reloaded (pagehide)', () => window.dispatchEvent(new Event('pagehide'))],
    ['is hidden', hide],
  ])('go into the whole list at once when the page %s, before the frame', (_label, leave) => {
    const store = makeStore();
    store.dispatch(setResponses(list()));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'A' }));
    try {
      leave();
    } finally {
      delete (document as { visibilityState?: unknown }).visibilityState;
    }
    expect(storedText()).toBe(JSON.stringify(store.getState().exam.responses));
    expect(recentText()).toBeNull();
  });

  it('stay when storage refuses the whole list, so a reload still finds every answer', async () => {
    const store = makeStore();
    store.dispatch(setResponses(list()));
    const written = storedText();
    const quiet = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const write = Storage.prototype.setItem;
    const spy = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
      if (key === STORAGE_KEYS.responses) throw new DOMException('full', 'QuotaExceededError');
      write.call(this, key, value);
    });
    store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' }));
    store.dispatch(setResponse({ subject: 0, section: 0, question: 2, response: 'C' }));
    await wholeListWritten();
    expect(storedText()).toBe(written);
    expect(reloaded()).toEqual(['A', null, 'C']);
    expect(quiet).toHaveBeenCalled();
    // Room again: the next answer's write after the frame puts them all in the list.
    spy.mockRestore();
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'B' }));
    await wholeListWritten();
    expect(JSON.parse(storedText()!)[0][0].map((e: ResponseEntry) => e.answer)).toEqual(['A', 'B', 'C']);
    expect(recentText()).toBeNull();
    quiet.mockRestore();
  });
});
