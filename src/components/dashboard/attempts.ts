import type { ExamInfo, ExistingSession } from './types';

// How many attempts the student has and has used at one paper type, and what the
// badge and the start button say about it.

const RESUMABLE_STATUSES = ['NOT_STARTED', 'ACTIVE', 'PAUSED'];

export function maxAttempts(exam: ExamInfo | null, session: ExistingSession | null): number {
  const override = session?.override?.attemptLimit;
  if (override != null) return override;
  const configured = exam?.settings?.access?.maxAttempts;
  if (configured != null) return configured;
  return 1;
}

/** Sessions from before attempts were counted from 1 hold 0; once begun that is one attempt. */
export function attemptUsed(session: ExistingSession | null): number {
  if (!session) return 0;
  if ((session.attemptNumber ?? 0) > 0) return session.attemptNumber as number;
  return session.status === 'NOT_STARTED' ? 0 : 1;
}

export function isResumable(session: ExistingSession | null): boolean {
  return !!session && RESUMABLE_STATUSES.includes(session.status ?? '');
}

export function isExhausted(exam: ExamInfo | null, session: ExistingSession | null): boolean {
  return !!session && session.status === 'SUBMITTED' && attemptUsed(session) >= maxAttempts(exam, session);
}

export interface AttemptState {
  used: number;
  max: number;
  resumable: boolean;
  exhausted: boolean;
}

export function attemptState(exam: ExamInfo | null, session: ExistingSession | null): AttemptState {
  return {
    used: attemptUsed(session),
    max: maxAttempts(exam, session),
    resumable: isResumable(session),
    exhausted: isExhausted(exam, session),
  };
}

export function startButtonLabel(checking: boolean, a: AttemptState): string {
  if (checking) return 'Checking…';
  if (a.resumable) return 'Resume Test';
  if (a.exhausted) return 'Attempts Used';
  return 'Start Test';
}

export type BadgeKind = 'exhausted' | 'resume' | 'plain';

export function attemptBadge(a: AttemptState): { kind: BadgeKind; text: string } {
  if (a.exhausted) return { kind: 'exhausted', text: `${a.used}/${a.max} attempts used` };
  if (a.resumable) return { kind: 'resume', text: `Session in progress · attempt ${a.used}` };
  return { kind: 'plain', text: `${a.used}/${a.max} ${a.max === 1 ? 'attempt' : 'attempts'} used` };
}

export function exhaustedMessage(max: number): string {
  return `You have already used ${max === 1 ? 'your only attempt' : `all ${max} attempts`} at this paper.`;
}
