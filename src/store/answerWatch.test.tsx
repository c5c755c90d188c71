import { act } from '@testing-library/react';
import { changedPositions, useAnswerAt } from './answerWatch';
import { setResponse, setResponses, setTimeLeft } from './ExamStore';
import { makeStore } from './Store';
import type { ResponseList } from './types';
import { renderWithStore } from '../test/renderWithProviders';

const responses = (): ResponseList => [
  [
    [
      { subjectId: 'math', sectionId: 's1', id: 'q1', answer: null },
      { subjectId: 'math', sectionId: 's1', id: 'q2', answer: 'B' },
    ],
  ],
  [[{ subjectId: 'eng', sectionId: 's2', id: 'q3', answer: null }]],
];

const POSITIONS = [
  [0, 0, 0],
  [0, 0, 1],
  [1, 0, 0],
] as const;

/** One mark per position, each counting its renders and showing its answer. */
function marks() {
  const renders = new Map<string, number>();
  function Mark({ at }: { at: readonly [number, number, number] }) {
    const answer = useAnswerAt(...at);
    const key = at.join('/');
    renders.set(key, (renders.get(key) ?? 0) + 1);
    return <span data-testid={key}>{answer === undefined ? 'no slot' : String(answer)}</span>;
  }
  const store = makeStore();
  store.dispatch(setResponses(responses()));
  const view = renderWithStore(
    <>
      {POSITIONS.map((at) => (
        <Mark key={at.join('/')} at={at} />
      ))}
    </>,
    store,
  );
  const shown = () => POSITIONS.map((at) => view.getByTestId(at.join('/')).textContent);
  const rendersSince = (before: Map<string, number>) =>
    POSITIONS.map((at) => (renders.get(at.join('/')) ?? 0) - (before.get(at.join('/')) ?? 0));
  return { store, shown, renders, rendersSince };
}

describe('each answer mark hears only of its own answer', () => {
  it('an answer redraws its own mark and no other; a change outside the answers redraws none', () => {
    const { store, shown, renders, rendersSince } = marks();
    expect(shown()).toEqual(['null', 'B', 'null']);

    let before = new Map(renders);
    act(() => void store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: 'A' })));
    expect(shown()).toEqual(['A', 'B', 'null']);
    expect(rendersSince(before)).toEqual([1, 0, 0]);

    before = new Map(renders);
    act(() => void store.dispatch(setResponse({ subject: 1, section: 0, question: 0, response: 'C' })));
    expect(shown()).toEqual(['A', 'B', 'C']);
    expect(rendersSince(before)).toEqual([0, 0, 1]);

    before = new Map(renders);
    act(() => void store.dispatch(setTimeLeft(120)));
    expect(rendersSince(before)).toEqual([0, 0, 0]);
  });

  it.each([
    [
      'a whole new list (a resume)',
      () => {
        const list = responses();
        list[0][0][1] = { ...list[0][0][1], answer: 'D' };
        return list;
      },
      ['null', 'D', 'null'],
    ],
    ['a list without a subject', () => responses().slice(0, 1), ['null', 'B', 'no slot']],
    ['a list with a section emptied', () => [[[]], responses()[1]], ['no slot', 'no slot', 'null']],
    ['an empty list', () => [], ['no slot', 'no slot', 'no slot']],
  ])('the marks follow %s put in place of the answers', (_label, next, expected) => {
    const { store, shown } = marks();
    act(() => void store.dispatch(setResponses(next())));
    expect(shown()).toEqual(expected);
  });
});

describe('the positions an answer list change touches', () => {
  const changed = (before: ResponseList, after: ResponseList) => {
    const keys: string[] = [];
    changedPositions(before, after, (key) => keys.push(key));
    return keys;
  };

  it('an answer: its position only, the untouched subjects and sections passed over', () => {
    const store = makeStore();
    store.dispatch(setResponses(responses()));
    const before = store.getState().exam.responses;
    store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: 'A' }));
    const after = store.getState().exam.responses;
    expect(after[1]).toBe(before[1]);
    expect(changed(before, after)).toEqual(['0/0/1']);
    expect(changed(after, after)).toEqual([]);
  });

  it('lists of other shapes: every position that came, went or changed', () => {
    const before = responses();
    const after: ResponseList = [
      [[before[0][0][0]]],
      before[1],
      [[{ subjectId: 'x', sectionId: 's', id: 'q4', answer: null }]],
    ];
    expect(changed(before, after)).toEqual(['0/0/1', '2/0/0']);
    expect(changed(after, [])).toEqual(['0/0/0', '1/0/0', '2/0/0']);
  });
});
