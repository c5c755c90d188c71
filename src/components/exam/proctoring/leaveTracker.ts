/**
 * Whether the student is in the exam window, from the two things that can say they left: the
 * host's word on its window holding the keyboard, and the page's visibility. The student has left
 * while either says so; `onLeave` runs once each time they go from present to away, so a leave
 * that is also a visibility change (minimising) counts once, and coming back counts nothing.
 */
export interface LeaveTracker {
  windowFocus(focused: boolean): void;
  pageVisible(visible: boolean): void;
  away(): boolean;
}

export function createLeaveTracker(onLeave: () => void): LeaveTracker {
  let focused = true;
  let visible = true;
  let wasAway = false;
  const update = () => {
    const away = !focused || !visible;
    if (away && !wasAway) onLeave();
    wasAway = away;
  };
  return {
    windowFocus(value) {
      focused = value;
      update();
    },
    pageVisible(value) {
      visible = value;
      update();
    },
    away: () => wasAway,
  };
}
