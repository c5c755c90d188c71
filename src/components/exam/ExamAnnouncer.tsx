import { useAppSelector } from '../../store/hooks';
import { selectPaused, selectTimeLeft } from '../../store/selectors';
import { useTimeAnnouncement } from './hooks/useTimeAnnouncement';

/**
 * The exam screen's polite live region: the time left at a few moments, added time, pause and
 * resume. It reads the store's time, which the countdown writes at every tenth second and which
 * rises when time is added, so it never re-draws with the ticking count. It stays outside the
 * covers' inert area (`data-live-region`), so it still speaks while a cover is up.
 */
export function ExamAnnouncer() {
  const time = Math.max(0, Math.floor(Number(useAppSelector(selectTimeLeft)) || 0));
  const paused = useAppSelector(selectPaused);
  const said = useTimeAnnouncement(time, paused);
  return (
    <div className="visually-hidden" role="status" aria-live="polite" data-live-region="">
      {said}
    </div>
  );
}

export default ExamAnnouncer;
