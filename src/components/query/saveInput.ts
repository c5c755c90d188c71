import type { ResponseEntry, Target } from '../../store/types';

/**
 * The input of saveExamSession, as the exam screen builds it: sent by the regular saves through
 * the client and by the keep-alive save around it.
 */
export interface SaveExamSessionInput {
  sessionId: string;
  /** Every response entry in paper order. */
  responses: ResponseEntry[];
  timeUsedSecs: number;
  questionsAnswered: number;
  totalQuestions: number;
  lastTarget: Target;
}
