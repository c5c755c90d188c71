import { useEffect } from 'react';

// Keeps the browser's Back on the screen that installs it: the current address is pushed
// once on entering (not on every drawing: the briefing draws twice a second while it waits,
// and each push costs milliseconds), and one page-wide popstate handler pushes it once more
// after every Back. The handler is the same function every time, so it is added only once,
// and it stays after the screen is left (the exam screen installs its own).

function pushCurrentAddress() {
  window.history.pushState(window.history.state, '', window.location.href);
}

export function useBackNavigationLock(): void {
  useEffect(() => {
    pushCurrentAddress();
    window.addEventListener('popstate', pushCurrentAddress);
  }, []);
}

export default useBackNavigationLock;
