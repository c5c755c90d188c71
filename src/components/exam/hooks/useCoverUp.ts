import { useExamScreen } from '../ExamContext';

/**
 * Whether something covers the paper: the pause, the time's-up cover, the hand-in in progress or
 * the status dialog. The floating tools step aside meanwhile, so nothing behind a cover can be used.
 */
export function useCoverUp(): boolean {
  return useExamScreen().closed.cover !== null;
}
