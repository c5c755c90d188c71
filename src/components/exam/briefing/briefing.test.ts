import { briefingWaitFromRefusal, briefingWaitSecs, secondsUntil } from './briefingWait';
import { timeLeftSecs } from './timeLeft';
import { durationText } from './durationText';
import { briefingDisplaySettings, briefingRules, paperRows } from './briefingSettings';
import { START_FAILED_MESSAGE, startFailureMessage, startSessionInput, startWithRetries } from './startSession';
import type { StudentRecord } from '../../../store/types';

describe('briefing wait from the session reply', () => {
  it.each([
    ['a remaining figure', { briefingWaitRemainingSecs: 12.3, minBriefingWaitSecs: 60, status: 'NOT_STARTED' }, 12.3],
    ['a negative remaining figure', { briefingWaitRemainingSecs: -4, status: 'NOT_STARTED' }, 0],
    [
      'a null remaining figure',
      { briefingWaitRemainingSecs: null, minBriefingWaitSecs: 300, status: 'NOT_STARTED' },
      0,
    ],
    ['absent remaining, not started, huge configured wait', { minBriefingWaitSecs: 5000, status: 'NOT_STARTED' }, 1800],
    ['absent remaining, ACTIVE', { minBriefingWaitSecs: 5000, status: 'ACTIVE' }, 0],
    ['absent remaining, PAUSED', { minBriefingWaitSecs: 90, status: 'PAUSED' }, 0],
    ['absent remaining, no status, configured 90', { minBriefingWaitSecs: 90 }, 90],
    ['absent remaining, negative configured', { minBriefingWaitSecs: -5, status: 'NOT_STARTED' }, 0],
    ['absent remaining, configured null', { minBriefingWaitSecs: null, status: 'NOT_STARTED' }, 0],
    ['no figures at all', { status: 'NOT_STARTED' }, 60],
    ['a remaining figure that is not a number', { briefingWaitRemainingSecs: '30' as any, status: 'ACTIVE' }, 0],
  ])('%s → %s s', (_name, session, expected) => {
    expect(briefingWaitSecs(session)).toBe(expected);
  });

  it.each([
    [12_300, 0, 13],
    [1_000, 1_000, 0],
    [1_000, 5_000, 0],
    [2_001, 1_000, 2],
  ])('deadline %s at %s leaves %s s', (deadline, now, expected) => {
    expect(secondsUntil(deadline, now)).toBe(expected);
  });

  it.each([
    [
      'a later error with the reason',
      { graphQLErrors: [{ message: 'x' }, { message: 'wait', extensions: { reason: 'BRIEFING_WAIT', waitSecs: 17 } }] },
      17,
    ],
    ['waitSecs missing', { graphQLErrors: [{ message: 'wait', extensions: { reason: 'BRIEFING_WAIT' } }] }, 0],
    [
      'waitSecs not a number',
      { graphQLErrors: [{ message: 'wait', extensions: { reason: 'BRIEFING_WAIT', waitSecs: '9' } }] },
      0,
    ],
    ['another refusal', { graphQLErrors: [{ message: 'no', extensions: { code: 'CONFLICT' } }] }, null],
    ['a transport failure', new Error('Failed to fetch'), null],
  ])('begin refusal: %s → %s', (_name, error, expected) => {
    expect(briefingWaitFromRefusal(error)).toBe(expected);
  });
});

describe('time left', () => {
  it.each([
    [{ timeAllowedSecs: 3600, extraTimeSecs: 300, timeUsedSecs: 600 }, 3300],
    [{ timeAllowedSecs: 3600, extraTimeSecs: null, timeUsedSecs: null, closesInSecs: null }, 3600],
    [{ timeAllowedSecs: 3600, closesInSecs: 600 }, 600],
    [{ timeAllowedSecs: 3600, closesInSecs: 7200 }, 3600],
    [{ timeAllowedSecs: 3600, closesInSecs: -30 }, 0],
    [{ timeAllowedSecs: 600, timeUsedSecs: 900 }, 0],
    [{ timeAllowedSecs: null }, 0],
  ])('%j → %s', (session, expected) => {
    expect(timeLeftSecs(session)).toBe(expected);
  });
});

describe('duration text', () => {
  it.each([
    [5400, '1 hr 30 mins'],
    [7200, '2 hrs'],
    [3660, '1 hr 1 min'],
    [59, '0 minutes'],
    [60, '1 minute'],
    [2700, '45 minutes'],
  ])('%s s → %s', (secs, text) => {
    expect(durationText(secs)).toBe(text);
  });
});

describe('rules and display settings', () => {
  const security = {
    preventTabSwitch: true,
    preventCopyPaste: true,
    fullscreenMode: true,
    trackFocusLoss: true,
    maxViolations: 1,
    autoSubmitOnViolation: true,
  };

  it('lists every rule in order', () => {
    expect(briefingRules({ settings: { security, behavior: { allowBackNavigation: false } } })).toEqual([
      'Switching tabs or minimising the window will be recorded as a violation.',
      'Copy, paste, and right-click are disabled.',
      'The exam runs in fullscreen. Exiting fullscreen is a violation.',
      'Leaving the exam window is tracked.',
      'After 1 violation, your exam will be automatically submitted.',
      'You cannot go back to a previous question.',
    ]);
  });

  it.each([
    [
      'violations flagged, plural',
      { security: { maxViolations: 3 } },
      null,
      ['After 3 violations, your exam will be flagged for review.'],
    ],
    ['maxViolations 0', { security: { maxViolations: 0 } }, null, []],
    [
      'no going back, whole sections',
      { behavior: { allowBackNavigation: false, showOneQuestionAtATime: false } },
      null,
      ['You cannot go back to a previous section.'],
    ],
    [
      'paper type allows going back over an exam-wide ban',
      { behavior: { allowBackNavigation: false } },
      { navigation: { allowBackNavigation: true } },
      [],
    ],
    [
      'paper type bans going back',
      { behavior: { allowBackNavigation: true } },
      { navigation: { allowBackNavigation: false } },
      ['You cannot go back to a previous question.'],
    ],
  ])('%s', (_name, settings, typeSettings, expected) => {
    expect(briefingRules({ settings, typeSettings })).toEqual(expected);
  });

  it.each([
    [{}, null, { noGoingBack: false, wholeSection: false, autoSubmit: true }],
    [{ timing: { autoSubmitOnEnd: false } }, null, { noGoingBack: false, wholeSection: false, autoSubmit: false }],
    [
      { timing: { autoSubmitOnEnd: false } },
      { submission: { autoSubmitOnTimeUp: null } },
      { noGoingBack: false, wholeSection: false, autoSubmit: false },
    ],
    [
      { timing: { autoSubmitOnEnd: false } },
      { submission: { autoSubmitOnTimeUp: true } },
      { noGoingBack: false, wholeSection: false, autoSubmit: true },
    ],
    [
      { behavior: { showOneQuestionAtATime: true } },
      { navigation: { showOneQuestionAtATime: false } },
      { noGoingBack: false, wholeSection: true, autoSubmit: true },
    ],
  ])('settings %j with paper type %j', (settings, typeSettings, expected) => {
    expect(briefingDisplaySettings({ settings, typeSettings })).toEqual(expected);
  });
});

describe('paper rows', () => {
  it('names the paper unless it is the general paper and counts questions across sections', () => {
    const rows = paperRows([
      {
        id: 'a',
        paper: 'general paper',
        subject: { id: 's', name: 'Mathematics' },
        sections: [{ id: 'x', questions: [{}, {}] as any }],
      },
      {
        id: 'b',
        paper: 'Paper 2',
        subject: { id: 't', name: 'English' },
        sections: [
          { id: 'y', questions: [{}] as any },
          { id: 'z', questions: [] },
        ],
      },
      { id: 'c', subject: null as any, sections: [] },
    ]);
    expect(rows).toEqual([
      { id: 'a', title: 'Mathematics', sectionsText: '1 section', questionCount: 2 },
      { id: 'b', title: 'English — Paper 2', sectionsText: '2 sections', questionCount: 1 },
      { id: 'c', title: 'Unknown Subject', sectionsText: '0 sections', questionCount: 0 },
    ]);
  });
});

describe('starting the session', () => {
  const permanent = {
    message: 'You have used all your attempts.',
    graphQLErrors: [{ message: 'x', extensions: { code: 'FORBIDDEN' } }],
    networkError: null,
  };
  const transient = Object.assign(new Error('Failed to fetch'), { graphQLErrors: [] });

  function run(replies: Array<() => Promise<any>>, stillWanted = () => true) {
    const waits: number[] = [];
    let sent = 0;
    const promise = startWithRetries(() => replies[sent++](), { wait: async (ms) => void waits.push(ms), stillWanted });
    return { promise, waits, sent: () => sent };
  }

  it('retries two transient failures 1 s and 2 s apart, then succeeds', async () => {
    const r = run([
      () => Promise.reject(transient),
      () => Promise.reject(transient),
      () => Promise.resolve({ sessionId: 's1' }),
    ]);
    await expect(r.promise).resolves.toEqual({ sessionId: 's1' });
    expect(r.waits).toEqual([1000, 2000]);
    expect(r.sent()).toBe(3);
  });

  it("gives up at once on a permanent refusal with the server's words", async () => {
    const r = run([() => Promise.reject(permanent), () => Promise.resolve({ sessionId: 'never' })]);
    const failure = await r.promise.catch((e) => e);
    expect(r.sent()).toBe(1);
    expect(startFailureMessage(failure)).toBe('You have used all your attempts.');
  });

  it('counts three replies without a session id as a connection failure', async () => {
    const r = run([() => Promise.resolve({}), () => Promise.resolve(null), () => Promise.resolve({ sessionId: '' })]);
    const failure = await r.promise.catch((e) => e);
    expect(r.sent()).toBe(3);
    expect(failure.message).toBe('Server did not return a session.');
    expect(startFailureMessage(failure)).toBe(START_FAILED_MESSAGE);
  });

  it('sends no further attempt once the student has left', async () => {
    const r = run([() => Promise.reject(transient), () => Promise.resolve({ sessionId: 's' })], () => false);
    await expect(r.promise).rejects.toThrow();
    expect(r.sent()).toBe(1);
  });

  it.each([
    [{ school: { id: 'sch1', name: 'A' } }, 'sch1'],
    [{ school: 'sch2' }, 'sch2'],
  ])('takes the school id from %j', (studentExtra, school) => {
    // A bare school id is not a valid record type, but a stored record may hold one.
    const student = { id: 'st', ...studentExtra } as StudentRecord;
    expect(startSessionInput({ examId: 'e', examTypeId: 't' }, student)).toEqual({
      exam: 'e',
      examType: 't',
      student: 'st',
      school,
    });
  });
});
