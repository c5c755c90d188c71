import { useContext, useRef } from 'react';
import { ScreenAnnouncementContext } from './screenAnnouncement';

const SPOKEN_NOTICES = new Set(['success', 'info', 'error']);

/**
 * The live regions of a modal cover. While a modal dialog is up a screen reader is shown the
 * dialog alone, so the screen's own live region and the notice bar, outside it, go unheard:
 * placed inside the dialog, these say what the screen announces and the notices that arrive
 * while the cover is up (never what was said before it came). Errors are said at once, the rest
 * politely. Plain live regions, not status or alert roles: the cover's own alert stays the one
 * alert in it.
 */
export function CoverLiveRegion() {
  const { said, notice } = useContext(ScreenAnnouncementContext);
  const before = useRef({ said, notice });
  const newSaid = said.count !== before.current.said.count ? said.text : '';
  const newNotice = notice && notice !== before.current.notice && SPOKEN_NOTICES.has(notice.result) ? notice : null;
  const error = newNotice?.result === 'error' ? newNotice.message : '';
  const polite = [newNotice && newNotice.result !== 'error' ? newNotice.message : '', newSaid]
    .filter(Boolean)
    .join(' ');
  return (
    <div className="visually-hidden">
      <div aria-live="polite" aria-atomic="true" data-cover-live="polite">
        {polite}
      </div>
      <div aria-live="assertive" aria-atomic="true" data-cover-live="assertive">
        {error}
      </div>
    </div>
  );
}

export default CoverLiveRegion;
