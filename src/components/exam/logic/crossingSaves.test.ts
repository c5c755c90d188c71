// @vitest-environment node
import { secondsToOvertake, type SentSave } from './crossingSaves';

const sent = (timeUsedSecs: number, answers: Array<string | null>): SentSave => ({
  timeUsedSecs,
  responses: answers.map((answer, i) => ({ subjectId: 's', sectionId: 'k', id: `q${i + 1}`, answer })),
});

describe('a request that may cross one still on its way', () => {
  it.each<[string, SentSave, Array<SentSave | null>, number]>([
    ['nothing on its way', sent(40, ['A']), [null, null], 0],
    ['the same figure, other answers: one second more', sent(40, ['B']), [sent(40, ['A']), null], 1],
    ['the same figure, the same answers: no need', sent(40, ['A']), [sent(40, ['A'])], 0],
    [
      'null and a missing answer are the same answer',
      sent(40, [null]),
      [{ ...sent(40, []), responses: [{ id: 'q1' } as SentSave['responses'][number]] }],
      0,
    ],
    ['already later', sent(50, ['B']), [sent(40, ['A'])], 0],
    ['the later of two on their way', sent(40, ['C']), [sent(40, ['A']), sent(41, ['B'])], 2],
    ['one with the same answers does not count', sent(40, ['B']), [sent(45, ['B']), sent(40, ['A'])], 1],
    ['another question set (a list of other length)', sent(40, ['A', 'B']), [sent(40, ['A'])], 1],
  ])('%s', (_label, next, unsettled, seconds) => {
    expect(secondsToOvertake(next, unsettled)).toBe(seconds);
  });
});
