// @vitest-environment node
import { attemptBadge, attemptState, attemptUsed, maxAttempts, startButtonLabel } from './attempts';
import type { ExamInfo, ExistingSession } from './types';

const examWith = (max: number | null): ExamInfo => ({ id: 'e1', settings: { access: { maxAttempts: max } } });
const session = (
  status: string,
  attemptNumber: number | null = 1,
  attemptLimit: number | null = null,
): ExistingSession => ({
  sessionId: 's1',
  status,
  attemptNumber,
  override: attemptLimit == null ? null : { attemptLimit },
});

describe('maxAttempts', () => {
  it.each([
    ['override beats the exam setting', examWith(1), session('SUBMITTED', 1, 3), 3],
    ['exam setting without override', examWith(2), session('SUBMITTED'), 2],
    ['override of 0 is still an override', examWith(2), session('SUBMITTED', 1, 0), 0],
    ['nothing configured', examWith(null), null, 1],
    ['no exam info', null, null, 1],
  ])('%s', (_, exam, s, expected) => {
    expect(maxAttempts(exam, s)).toBe(expected);
  });
});

describe('attemptUsed', () => {
  it.each([
    [null, 0],
    [session('SUBMITTED', 2), 2],
    [session('NOT_STARTED', 0), 0],
    [session('SUBMITTED', 0), 1],
    [session('ACTIVE', null), 1],
  ])('%j → %i', (s, expected) => {
    expect(attemptUsed(s)).toBe(expected);
  });
});

describe('what the student sees for a session', () => {
  it.each([
    // status, attemptNumber, exam max, override, badge kind, badge text, button
    ['NOT_STARTED', 1, 1, null, 'resume', 'Session in progress · attempt 1', 'Resume Test'],
    ['ACTIVE', 2, 3, null, 'resume', 'Session in progress · attempt 2', 'Resume Test'],
    ['PAUSED', 1, 1, null, 'resume', 'Session in progress · attempt 1', 'Resume Test'],
    ['SUBMITTED', 0, 1, null, 'exhausted', '1/1 attempts used', 'Attempts Used'],
    ['SUBMITTED', 2, 2, null, 'exhausted', '2/2 attempts used', 'Attempts Used'],
    ['SUBMITTED', 1, 1, 3, 'plain', '1/3 attempts used', 'Start Test'],
    ['SUBMITTED', 1, 2, null, 'plain', '1/2 attempts used', 'Start Test'],
    ['FLAGGED', 1, 1, null, 'plain', '1/1 attempt used', 'Start Test'],
    ['FLAGGED', 2, 1, 5, 'plain', '2/5 attempts used', 'Start Test'],
  ] as const)('%s attempt %i of max %i (override %s)', (status, n, max, override, kind, text, button) => {
    const a = attemptState(examWith(max), session(status, n, override));
    expect(attemptBadge(a)).toEqual({ kind, text });
    expect(startButtonLabel(false, a)).toBe(button);
  });

  it('says Checking… while the session check is in flight, whatever the session', () => {
    expect(startButtonLabel(true, attemptState(examWith(1), session('SUBMITTED', 1)))).toBe('Checking…');
  });
});
