import { useExamScreen } from '../ExamContext';

/**
 * Whether the floating tools (calculator, notes pad) are put away: whenever the paper is locked
 * (see paperClosed), so nothing can be used while a cover is up or once the time is up.
 */
export function useToolsAway(): boolean {
  return useExamScreen().closed.toolsAway;
}
