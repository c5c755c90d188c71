import { createContext } from 'react';

/**
 * What the screen last read out (the time left, added time, a pause): its words and how many
 * announcements the screen has made, so an announcement repeating earlier words is still new.
 */
export interface Announcement {
  text: string;
  count: number;
}

export const NO_ANNOUNCEMENT: Announcement = { text: '', count: 0 };

/** A notice of the notice bar: its kind ("error", "success"…) and its words. */
export interface SpokenNotice {
  result: string;
  message: string;
}

export interface ScreenAnnouncements {
  said: Announcement;
  /** The notice showing now; a new one is a new object. */
  notice: SpokenNotice | null;
}

/**
 * The exam screen's announcements and notices, for the live regions of a modal cover over it
 * (CoverLiveRegion). Elsewhere there are none.
 */
export const ScreenAnnouncementContext = createContext<ScreenAnnouncements>({ said: NO_ANNOUNCEMENT, notice: null });
