import { useContext, useMemo, type ReactNode } from 'react';
import { useAppSelector } from '../../store/hooks';
import { selectNotification, selectPaused, selectTimeLeft } from '../../store/selectors';
import { ScreenAnnouncementContext } from '../portal/screenAnnouncement';
import { useTimeAnnouncement } from './hooks/useTimeAnnouncement';

/**
 * The exam screen's announcements (the time left at a few moments, added time, pause and resume)
 * and its notices, given to everything under it (the covers' live regions read them). It reads the store's time,
 * which the countdown writes at every tenth second and which rises when time is added, so only it
 * and the regions re-draw, never the screen under it.
 */
export function ExamAnnouncements({ children }: { children: ReactNode }) {
  const time = Math.max(0, Math.floor(Number(useAppSelector(selectTimeLeft)) || 0));
  const paused = useAppSelector(selectPaused);
  const said = useTimeAnnouncement(time, paused);
  const notice = useAppSelector(selectNotification);
  const value = useMemo(() => ({ said, notice }), [said, notice]);
  return <ScreenAnnouncementContext.Provider value={value}>{children}</ScreenAnnouncementContext.Provider>;
}

/**
 * The screen's polite live region, saying the announcements while no cover is up. It stays
 * outside the covers' inert area (`data-live-region`); a modal cover hides it from a screen
 * reader all the same, so each cover says them from its own region (CoverLiveRegion).
 */
export function ExamAnnouncer() {
  const { said } = useContext(ScreenAnnouncementContext);
  return (
    <div className="visually-hidden" role="status" aria-live="polite" data-live-region="">
      {said.text}
    </div>
  );
}

export default ExamAnnouncer;
