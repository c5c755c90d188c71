import { clearResult } from '../../../store/ExamStore';
import { setNotification } from '../../../store/NotificationStore';
import { newNotification } from '../../helpers/newNotification';
import type { AppDispatch } from '../../../store/Store';

export const AUTO_SUBMITTED_NOTICE = 'Maximum violations reached. Exam auto-submitted.';

export const violationNotice = (type: string, count: number) =>
  `Security violation detected: ${type}. Violation #${count}`;

/** The server's count so far, and whether it handed the paper in for this violation. */
export interface ViolationReply {
  violations?: number | null;
  autoSubmitted?: boolean | null;
}

export interface ViolationRecorderDeps {
  /** Numbers the violations of this visit of the screen; 0 on entry. */
  countRef: { current: number };
  /** The screen's session id, read when the violation happens; none for a practice attempt. */
  getSessionId: () => string | null | undefined;
  /** False once the screen has been left: a late reply then changes nothing. */
  isActive: () => boolean;
  dispatch: AppDispatch;
  navigate: (path: string) => void;
  report: (input: { sessionId: string; type: string }) => Promise<ViolationReply | null | undefined>;
  /**
   * Sends the answers the server lacks (resolves when done or failed). The report goes after it,
   * so that a hand-in the server makes for this violation grades what the student had given.
   */
  saveFirst?: () => Promise<void>;
}

/** How long a report waits for the save before it goes anyway. */
export const SAVE_BEFORE_REPORT_MS = 8000;

function settledWithin(work: Promise<void>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    work.then(
      () => (clearTimeout(timer), resolve()),
      () => (clearTimeout(timer), resolve()),
    );
  });
}

/**
 * Makes `recordViolation`: count it, tell the student at once, and report it to the server
 * straight away (not with the saves) when there is a session. The server counts too and may
 * hand the paper in by itself; then the student leaves for the result screen, which finds no
 * result and hands over to the dashboard with the notice.
 */
export function createViolationRecorder(deps: ViolationRecorderDeps) {
  return function recordViolation(type: string): Promise<void> {
    deps.countRef.current += 1;
    deps.dispatch(setNotification(newNotification('error', violationNotice(type, deps.countRef.current))));
    const sessionId = deps.getSessionId();
    if (!sessionId) return Promise.resolve();
    const saved = deps.saveFirst ? settledWithin(deps.saveFirst(), SAVE_BEFORE_REPORT_MS) : Promise.resolve();
    return saved
      .then(() => deps.report({ sessionId, type }))
      .then(
        (reply) => {
          if (reply?.autoSubmitted !== true || !deps.isActive()) return;
          // The reply carries no result for this paper: whatever result the store still holds
          // is an earlier paper's, and the result screen must not show it as this one's.
          deps.dispatch(clearResult());
          deps.dispatch(setNotification(newNotification('error', AUTO_SUBMITTED_NOTICE)));
          deps.navigate('/result');
        },
        (error: unknown) => {
          // A lost report is not sent again: the student has already seen the notice.
          console.warn('reportViolation error:', error instanceof Error ? error.message : error);
        },
      );
  };
}

export type RecordViolation = ReturnType<typeof createViolationRecorder>;
