import { useAppSelector } from '../../store/hooks';
import { selectNotification, selectPaused, selectTimeLeft } from '../../store/selectors';
import { useExamScreen } from './ExamContext';
import { useTimeAnnouncement } from './hooks/useTimeAnnouncement';

/**
 * The exam screen's live regions: the time left at a few moments, added time, pause and resume,
 * said politely. They read the store's time, which the countdown writes at every tenth second and
 * which rises when time is added, so they never re-draw with the ticking count. They stay outside
 * the covers' inert area (`data-live-region`), so they still speak while a cover is up; and while
 * one is, the notice bar is inert with the rest of the window, so a notice raised then (the
 * time's-up words, say) is said from here, an error at once, as the bar says it.
 */
export function ExamAnnouncer() {
  const time = Math.max(0, Math.floor(Number(useAppSelector(selectTimeLeft)) || 0));
  const paused = useAppSelector(selectPaused);
  const said = useTimeAnnouncement(time, paused);
  const { locked } = useExamScreen();
  const notice = useAppSelector(selectNotification);
  const covered = locked && SAID_NOTICES.has(notice.result) ? notice.message : '';
  const urgent = notice.result === 'error';
  return (
    <>
      <div className="visually-hidden" role="status" aria-live="polite" data-live-region="">
        {said}
        {covered && !urgent ? <span> {covered}</span> : null}
      </div>
      <div className="visually-hidden" role="alert" aria-live="assertive" data-live-region="">
        {urgent ? covered : ''}
      </div>
    </>
  );
}

/** The notices the bar shows with words of their own (the "working" layer is a cover itself). */
const SAID_NOTICES = new Set(['success', 'info', 'error']);

export default ExamAnnouncer;
