// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { ResponseEntry, ResponsesMark } from '../../../store/types';
import { answersChangedElsewhere, ownChangeIsLater, settleAnswers } from './answeredElsewhere';

const entry = (id: string, answer: string | null): ResponseEntry => ({ subjectId: 's', sectionId: 'a', id, answer });

describe('settling the answers with the server after answers were changed elsewhere', () => {
  // One question per row: this page's answer, whether it changed here unsaved, the server's
  // answer (undefined: the server has none), the seconds since the other computer's change was
  // taken when the server named it (absent: not named), how long ago it changed here.
  it.each([
    ['not changed here, changed elsewhere: the server', 'a', false, 'b', undefined, undefined, 'b', false, false],
    [
      'not changed here, the server has none: kept and sent',
      'a',
      false,
      undefined,
      undefined,
      undefined,
      'a',
      true,
      false,
    ],
    [
      'not changed here, the server holds no answer: kept and sent',
      'a',
      false,
      null,
      undefined,
      undefined,
      'a',
      true,
      false,
    ],
    ['changed here, not named (after the save left): kept', 'c', true, 'b', undefined, 5, 'c', true, false],
    ['changed here later than elsewhere: kept', 'c', true, 'b', 60, 10, 'c', true, false],
    ['changed here earlier than elsewhere: the server', 'c', true, 'b', 60, 100, 'b', false, true],
    ['changed here at the same age: the server', 'c', true, 'b', 60, 60, 'b', false, true],
    ['changed here, when is not known here: the server', 'c', true, 'b', 60, undefined, 'b', false, true],
    ['changed here, when elsewhere is not known: the server', 'c', true, 'b', null, 1, 'b', false, true],
    ['changed here to the server answer: nothing to send', 'b', true, 'b', undefined, 3, 'b', false, false],
  ] as const)('%s', (_road, own, changedHere, server, named, ownAge, answer, unsaved, gaveWay) => {
    const responses = [[[entry('q1', own), entry('q2', 'x')]]];
    const mark: ResponsesMark = { sessionId: 's1', timeUsedSecs: 0, changed: changedHere ? ['q1'] : [] };
    const saved = [...(server === undefined ? [] : [{ id: 'q1', answer: server }]), { id: 'q2', answer: 'x' }];
    const elsewhere = new Map<string, number | null>(named === undefined ? [] : [['q1', named]]);
    const settled = settleAnswers(responses, mark, saved, elsewhere, (id) => (id === 'q1' ? ownAge : undefined));

    expect(settled.responses[0][0][0].answer).toBe(answer);
    expect(settled.changed).toEqual(unsaved ? ['q1'] : []);
    expect(settled.base).toEqual(unsaved ? { q1: server ?? null } : {});
    expect(settled.gaveWay).toEqual(gaveWay ? ['q1'] : []);
    // An answer that stays keeps its entry, so nothing redraws for it.
    expect(settled.responses[0][0][1]).toBe(responses[0][0][1]);
    if (answer === own) expect(settled.responses[0][0][0]).toBe(responses[0][0][0]);
  });
});

describe('the refusal naming answers changed elsewhere', () => {
  it.each([
    [
      'ids with their ages',
      { questionIds: ['q1', 7], changedSecsAgo: [12, null] },
      [
        ['q1', 12],
        ['7', null],
      ],
    ],
    [
      'ages missing or not numbers',
      { questionIds: ['q1', 'q2'], changedSecsAgo: ['12'] },
      [
        ['q1', null],
        ['q2', null],
      ],
    ],
    ['no ids', { changedSecsAgo: [3] }, []],
  ])('%s', (_case, extensions, named) => {
    const refusal = { graphQLErrors: [{ message: 'm', extensions: { code: 'CONFLICT', ...extensions } }] };
    expect([...answersChangedElsewhere(refusal)]).toEqual(named);
  });

  it.each([
    [10, 60, true],
    [60, 60, false],
    [undefined, 60, false],
    [10, null, false],
  ])('a change here %s s ago against one elsewhere %s s ago is known to be later: %s', (own, other, later) => {
    expect(ownChangeIsLater(own, other)).toBe(later);
  });
});
