// @vitest-environment node
import { paperClosed, type PaperFacts } from './paperClosed';

const open: PaperFacts = {
  paused: false,
  statusUp: false,
  timeIsUp: false,
  autoSubmitAtEnd: true,
  handingIn: false,
  refusedForTime: false,
};

describe('when the paper is closed', () => {
  it.each<[string, Partial<PaperFacts>, ReturnType<typeof paperClosed>]>([
    ['open', {}, { cover: null, timeUpWaiting: false, locked: false, savesHeld: false, toolsAway: false }],
    [
      'paused',
      { paused: true },
      { cover: 'pause', timeUpWaiting: false, locked: true, savesHeld: true, toolsAway: true },
    ],
    [
      'the status dialog up',
      { statusUp: true },
      { cover: 'status', timeUpWaiting: false, locked: true, savesHeld: false, toolsAway: true },
    ],
    [
      'handing in',
      { handingIn: true },
      { cover: 'handIn', timeUpWaiting: false, locked: true, savesHeld: false, toolsAway: true },
    ],
    [
      "time up, handed in by itself (or its failed hand-in's dialog dismissed): locked, no cover of its own, the tools put away, the time-up save still goes",
      { timeIsUp: true },
      { cover: null, timeUpWaiting: false, locked: true, savesHeld: false, toolsAway: true },
    ],
    [
      'time up, waiting for the student',
      { timeIsUp: true, autoSubmitAtEnd: false },
      { cover: 'timeUp', timeUpWaiting: true, locked: true, savesHeld: false, toolsAway: true },
    ],
    [
      'time up and refused for time by the server',
      { timeIsUp: true, refusedForTime: true },
      { cover: null, timeUpWaiting: false, locked: true, savesHeld: true, toolsAway: true },
    ],
    [
      'refused for time, then time added',
      { refusedForTime: true },
      { cover: null, timeUpWaiting: false, locked: false, savesHeld: false, toolsAway: false },
    ],
    [
      'paused over the status dialog, the time-up wait and a hand-in: the pause is on top',
      { paused: true, statusUp: true, timeIsUp: true, autoSubmitAtEnd: false, handingIn: true },
      { cover: 'pause', timeUpWaiting: true, locked: true, savesHeld: true, toolsAway: true },
    ],
    [
      'the status dialog over the time-up wait',
      { statusUp: true, timeIsUp: true, autoSubmitAtEnd: false },
      { cover: 'status', timeUpWaiting: true, locked: true, savesHeld: false, toolsAway: true },
    ],
    [
      'the time-up wait over a hand-in',
      { timeIsUp: true, autoSubmitAtEnd: false, handingIn: true },
      { cover: 'timeUp', timeUpWaiting: true, locked: true, savesHeld: false, toolsAway: true },
    ],
  ])('%s', (_label, facts, expected) => {
    expect(paperClosed({ ...open, ...facts })).toEqual(expected);
  });
});
