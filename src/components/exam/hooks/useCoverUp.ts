import { useAppSelector } from '../../../store/hooks';
import { selectPaused, selectStatus } from '../../../store/selectors';
import { useExamScreen } from '../ExamContext';

/**
 * Whether something covers the paper: the pause, the time's-up cover, the hand-in in progress or
 * the status dialog. The floating tools step aside meanwhile, so nothing behind a cover can be used.
 */
export function useCoverUp(): boolean {
  const { timeUpWaiting, submission } = useExamScreen();
  const paused = useAppSelector(selectPaused);
  const dialogShown = useAppSelector(selectStatus).notify;
  return paused || timeUpWaiting || submission.submitting || dialogShown;
}
